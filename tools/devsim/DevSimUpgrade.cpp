/*
 * Plays the device's side of one firmware upgrade on a session socket. RunUpgrade picks a serving
 * function by message type, which checks the request's size and login, replies, takes the file
 * data, judges it and answers. The two message-based ways share ReceiveData, which reuses the
 * request's MsgBuf, so what is still needed from the request has to be copied out before the data
 * starts. Once data is being received, a finished or broken-off transfer puts one UpgradeRecord
 * into the core's DevSimJobs; a refused request leaves none.
 */
#include "devsim/DevSimUpgrade.h"

#include <cstring>
#include <string>
#include <vector>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimFirmware.h"
#include "devsim/DevSimJobWire.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

constexpr uint16_t kSubData = 761;
constexpr uint16_t kSubCheck = 762;
constexpr uint16_t kSubDataEnd = 763;
constexpr uint16_t kSubFlashing = 764;
constexpr uint16_t kSubFlashDone = 765;
constexpr size_t kFileNameBytes = 256;
// A firmware request is this long plus 92 bytes for each part in its table: three parts make 536 +
// 276 = 812.
constexpr size_t kFirmwareRequestFixed = 536;
constexpr size_t kCamerasRequestBytes = 304;
constexpr size_t kRawStreamRequestBytes = 328;
constexpr uint32_t kMaxUpgradeBytes = 64u << 20;  // what the simulated device takes
constexpr uint32_t kProgressRecordBytes = 16;     // length, channel, finished, percent, 6 spare
constexpr uint32_t kRawReadBytes = 65536;

// Takes the text up to its NUL, or all 256 bytes when there is none, so a full field needs no
// terminator.
std::string NameField(const uint8_t* p) {
  return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), kFileNameBytes));
}

// Data blocks of the upgrade until its check message (762), which is left
// in msg. False for anything else, or for more data than `limit`.
bool ReceiveData(Link& link, uint16_t msgType, uint64_t limit, UpgradeRecord& record, MsgBuf& msg) {
  bool sealed = false;
  while (!link.Core().Stopping() && link.Receive(msg, sealed)) {
    if (msg.head.MsgType != msgType) return false;
    switch (msg.head.MsgSubType) {
      case kSubData:
        // Tested before the append, so record.data never grows past the limit.
        if (record.data.size() + msg.PayloadSize() > limit) return false;
        record.data.insert(record.data.end(), msg.Payload(), msg.Payload() + msg.PayloadSize());
        record.bytesReceived += msg.PayloadSize();
        ++record.dataBlocks;
        break;
      case kSubDataEnd:
        // The end mark is only noted; the check message is what ends the loop.
        record.dataEndSeen = true;
        break;
      case kSubCheck:
        return true;
      default:
        return false;
    }
  }
  return false;
}

// The check message carries the sender's checksum as a little-endian word; a payload under four
// bytes counts as a mismatch. The sum runs over the joined blocks, so how the data was split does
// not matter.
bool ChecksumMatches(const MsgBuf& check, const std::vector<uint8_t>& data) {
  return check.PayloadSize() >= 4 && LeU32(check.Payload()) == DeviceCrc32(0, data.data(), data.size());
}

// The client first sends only head and part table; the reply names the wanted parts as a bit mask,
// with their total length, and the data must then match that length to be accepted.
void ServeFirmware(Link& link, MsgBuf& msg) {
  DevSimJobs& jobs = link.Core().Jobs();
  const UpgradeConfig& cfg = link.Core().Config().upgrade;
  const uint8_t* p = msg.Payload();
  const size_t size = msg.PayloadSize();
  // Read only when the head is there; otherwise the count is 0 and the size test below refuses the
  // request.
  const uint32_t count = size >= 4 + kFirmwareHeadBytes ? LeU32(p + 4 + 12) : 0;
  const size_t headAndTable = kFirmwareHeadBytes + size_t(count) * kFirmwareEntryBytes;
  std::vector<FirmwareEntry> entries;
  // The count is bounded and the exact size established before the table is read with it.
  if (size < 4 + kFirmwareHeadBytes || count > kFirmwareMaxParts || size != kFirmwareRequestFixed + 92 * size_t(count) ||
      !ReadFirmwareTable(p + 4, headAndTable, entries))
    return RefuseJob(link, msg.head, kAckUnsupported);
  if (!OwningLogin(link, LeU32(p))) return RefuseJob(link, msg.head, kAckBadSession);

  UpgradeRecord record;
  record.msgType = msg.head.MsgType;
  record.fileName = NameField(p + 4 + headAndTable);
  uint64_t wantedBytes = 0;
  for (const FirmwareEntry& e : entries) {
    // Numbers from 32 up have no bit in the mask, and shifting a 32-bit value that far is
    // undefined. A configured mask of 0x5 asks for parts 0 and 2.
    if (e.number >= 32 || (cfg.wantedParts & (uint32_t(1) << e.number)) == 0) continue;
    record.wantedParts |= uint32_t(1) << e.number;
    wantedBytes += e.length;
  }
  // A copy, because ReceiveData overwrites msg, which p points into, and the rebuild still needs
  // head and table.
  const std::vector<uint8_t> head(p + 4, p + 4 + headAndTable);
  // The sum is kept in 64 bits and bounded here, before it is narrowed to the reply's 32-bit
  // field.
  if (wantedBytes > kMaxUpgradeBytes) return RefuseJob(link, msg.head, kAckUnsupported);
  std::vector<uint8_t> want(8);
  PutLeU32(want.data(), record.wantedParts);
  PutLeU32(want.data() + 4, static_cast<uint32_t>(wantedBytes));
  if (!link.Reply(msg.head, 0, want)) return;

  if (!ReceiveData(link, record.msgType, wantedBytes, record, msg)) {
    jobs.AddUpgrade(std::move(record));
    return;
  }
  const MsgHeadWrap check = msg.head;
  record.checksumOk = ChecksumMatches(msg, record.data);
  std::vector<uint8_t> file;
  record.fileChecked = RebuildFirmwareFile(head.data(), head.size(), entries, record.wantedParts, record.data, file);
  record.fileOk = record.fileChecked && FirmwareFileIsGood(file);
  record.fileBytes = static_cast<uint32_t>(file.size());
  // If the whole file could not be rebuilt, checksum and exact length decide alone; if it could,
  // the file's own check must pass too.
  record.accepted = record.checksumOk && record.data.size() == wantedBytes && (!record.fileChecked || record.fileOk);
  const bool accepted = record.accepted;
  // Stored before the answer goes out, so a test that has seen the answer can find the record.
  jobs.AddUpgrade(std::move(record));
  if (!link.Reply(check, 0, {uint8_t(accepted ? 1 : 0)}) || !accepted) return;
  for (uint32_t step = 1; step <= cfg.flashSteps; ++step) {
    // Three steps give 33, 66 and 100. With flashSteps 0 the loop, and so the division, is skipped
    // and the end message follows at once.
    const uint8_t percent = static_cast<uint8_t>(step * 100 / cfg.flashSteps);
    if (!SendJobMsg(link, check.MsgType, kSubFlashing, check.Seq, 0, {percent})) return;
  }
  SendJobMsg(link, check.MsgType, kSubFlashDone, check.Seq, 0, {});
}

// Builds one record per set bit, in rising channel order: bit 5 of word 1 is channel 32 + 5 = 37.
// Nine words cover channels 0 to 287, and empty masks give an empty result.
std::vector<uint8_t> ChannelProgress(const uint32_t (&masks)[9], bool finished, uint8_t percent) {
  std::vector<uint8_t> records;
  for (uint32_t channel = 0; channel < 9 * 32; ++channel) {
    if ((masks[channel / 32] & (uint32_t(1) << (channel % 32))) == 0) continue;
    uint8_t r[kProgressRecordBytes] = {};
    PutLeU32(r, kProgressRecordBytes);
    PutLeU32(r + 4, channel);
    r[8] = finished ? 1 : 0;
    r[9] = percent;
    records.insert(records.end(), r, r + sizeof r);
  }
  return records;
}

// In the request the file size is at 4, the first mask word at 8, the name at 16 and the other
// eight mask words from 272, ending exactly at 304.
void ServeCameras(Link& link, MsgBuf& msg) {
  DevSimJobs& jobs = link.Core().Jobs();
  const uint8_t* p = msg.Payload();
  if (msg.PayloadSize() < kCamerasRequestBytes) return RefuseJob(link, msg.head, kAckUnsupported);
  if (!OwningLogin(link, LeU32(p))) return RefuseJob(link, msg.head, kAckBadSession);
  UpgradeRecord record;
  record.msgType = msg.head.MsgType;
  record.fileBytes = LeU32(p + 4);
  record.channelMask[0] = LeU32(p + 8);
  record.fileName = NameField(p + 16);
  for (uint32_t k = 1; k < 9; ++k) record.channelMask[k] = LeU32(p + 16 + kFileNameBytes + 4 * (k - 1));
  if (record.fileBytes > kMaxUpgradeBytes) return RefuseJob(link, msg.head, kAckUnsupported);
  if (!link.Reply(msg.head, 0)) return;

  if (!ReceiveData(link, record.msgType, record.fileBytes, record, msg)) {
    jobs.AddUpgrade(std::move(record));
    return;
  }
  const MsgHeadWrap check = msg.head;
  record.checksumOk = ChecksumMatches(msg, record.data);
  // ReceiveData also returns true for less data than announced, so a short file is caught here and
  // refused even if its checksum matches.
  record.fileChecked = record.data.size() == record.fileBytes;
  record.fileOk = record.fileChecked && FirmwareFileIsGood(record.data);
  record.accepted = record.checksumOk && record.fileOk;
  const bool accepted = record.accepted;
  // The record is moved away next, and the progress messages still need the masks.
  uint32_t masks[9];
  std::memcpy(masks, record.channelMask, sizeof masks);
  jobs.AddUpgrade(std::move(record));
  if (!link.Reply(check, 0, {uint8_t(accepted ? 1 : 0)}) || !accepted) return;
  // Every camera halfway, then every camera done.
  if (!SendJobMsg(link, check.MsgType, 0, check.Seq, 0, ChannelProgress(masks, false, 50))) return;
  SendJobMsg(link, check.MsgType, 0, check.Seq, 0, ChannelProgress(masks, true, 100));
}

// With no check message in this exchange, the file's own check alone judges the data. The request
// must state its size, 328, in its first word.
void ServeRawStream(Link& link, MsgBuf& msg) {
  DevSimJobs& jobs = link.Core().Jobs();
  const uint8_t* p = msg.Payload();
  if (msg.PayloadSize() < kRawStreamRequestBytes || LeU32(p) != kRawStreamRequestBytes)
    return RefuseJob(link, msg.head, kAckUnsupported);
  if (!OwningLogin(link, LeU32(p + 4))) return RefuseJob(link, msg.head, kAckBadSession);
  UpgradeRecord record;
  record.msgType = msg.head.MsgType;
  record.fileName = NameField(p + 40);
  record.fileBytes = LeU32(p + 40 + kFileNameBytes);
  if (record.fileBytes > kMaxUpgradeBytes) return RefuseJob(link, msg.head, kAckUnsupported);
  const MsgHeadWrap request = msg.head;
  if (!link.Reply(request, 0)) return;

  // The file follows as bare bytes, outside any message.
  record.data.resize(record.fileBytes);
  // Reads at most 64 KiB at a time: 150000 bytes come as 65536, 65536 and 18928.
  for (uint32_t at = 0; at < record.fileBytes;) {
    const uint32_t n = record.fileBytes - at < kRawReadBytes ? record.fileBytes - at : kRawReadBytes;
    if (!link.Socket().Recv(record.data.data() + at, n)) {
      // Drops the part of the buffer not yet filled, a half-read block included, so the record
      // holds complete reads only.
      record.data.resize(at);
      jobs.AddUpgrade(std::move(record));
      return;
    }
    at += n;
    record.bytesReceived = at;
  }
  record.fileChecked = true;
  record.fileOk = FirmwareFileIsGood(record.data);
  // A good file gets the configured answer, so it can be refused too; a bad one gets 1. Only 0
  // counts as accepted.
  const uint16_t answer = record.fileOk ? link.Core().Config().upgrade.rawStreamAnswer : uint16_t(1);
  record.accepted = answer == 0;
  jobs.AddUpgrade(std::move(record));
  link.Reply(request, answer);
}

}  // namespace

// A type not listed goes to the raw stream, so the caller must pass upgrade requests only.
void RunUpgrade(Link& link, MsgBuf& msg) {
  switch (msg.head.MsgType) {
    case kMsgTypeUpgradeFirmware:
    case kMsgTypeUpgradeFirmware98c:
      ServeFirmware(link, msg);
      break;
    case kMsgTypeUpgradeCameras:
      ServeCameras(link, msg);
      break;
    default:
      ServeRawStream(link, msg);
      break;
  }
}

}  // namespace devsim
