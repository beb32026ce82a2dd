/*
 * Walks reply bodies from the device and delivers their records at the size the caller expects.
 * The parsers check each length from the device against the end of the message before using it,
 * and PassRecord or CopyRecord then adapts the record. Callbacks run synchronously during the walk
 * and get pointers into the reply or into a temporary copy, so they must copy what they want to
 * keep. CopyRawReply is the exception in form: it treats the body as plain bytes and changes no
 * size field.
 */
#include "sdk/net/param/ParamReplyParser.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/param/ParamMsgTypes.h"

namespace qvnet {

namespace {

// Writes the size field of a record of `recordBytes` bytes: as much of the
// u32 as the record holds.
void WriteSizeField(uint8_t* record, uint32_t recordBytes, uint32_t value) {
  uint8_t field[4];
  PutLeU32(field, value);
  // The field is little-endian, so a record of 2 bytes receives the low half of the value and an
  // empty record receives nothing.
  std::memcpy(record, field, std::min<uint32_t>(recordBytes, 4));
}

// Hands one device record of deviceBytes to cb as a record of callerBytes.
void PassRecord(uint8_t* record, uint32_t deviceBytes, uint32_t callerBytes, uint32_t paramType, QVNetParamCallback cb,
                void* user) {
  if (cb == nullptr) return;
  // With 12 device bytes and a 20-byte caller record, bytes 12 to 19 read as zero and the first
  // u32 becomes 20, or stays 12 for type 524. The padded copy is gone once the callback returns.
  if (deviceBytes < callerBytes) {
    std::vector<uint8_t> padded(callerBytes, 0);
    std::memcpy(padded.data(), record, deviceBytes);
    const bool keep = paramType == kParamTypeKeepsDeviceSize;
    WriteSizeField(padded.data(), callerBytes, keep ? deviceBytes : callerBytes);
    cb(padded.data(), user);
    return;
  }
  // In place: the caller reads its own size of the device's longer record.
  // The size field is put back afterwards, for walks that read it again.
  uint8_t saved[4];
  // The device record is at least callerBytes long here, so these bytes lie inside it.
  // ParseTemporaryReply depends on the restore: it can pass the first record to the item callback
  // and then read that record's length again in the list walk.
  const uint32_t fieldBytes = std::min<uint32_t>(callerBytes, 4);
  std::memcpy(saved, record, fieldBytes);
  WriteSizeField(record, callerBytes, callerBytes);
  cb(record, user);
  std::memcpy(record, saved, fieldBytes);
}

bool FrameLog() { return QVNetLogEnabled(gEnableFrameData); }

// The copy into a destination: one record of callerBytes.
void CopyRecord(uint8_t* record, uint32_t deviceBytes, uint32_t callerBytes, void* destination) {
  auto* out = static_cast<uint8_t*>(destination);
  std::memset(out, 0, callerBytes);
  std::memcpy(out, record, std::min(deviceBytes, callerBytes));
  WriteSizeField(out, callerBytes, callerBytes);
}

}  // namespace

int ParseQueryReply(uint8_t* body, uint32_t msgSize, const ParamReplySink& s) {
  if (FrameLog()) QVNetWriteLog("---get paramters paramSize=%d listParamSize=%d\n", s.itemSize, s.elementSize);
  if (body == nullptr || msgSize < 5) return 0;
  const uint32_t total = LeU32(body);
  // The total excludes its own 4 bytes, so a 100-byte message must say 96. The minimum size
  // checked above keeps the subtraction from wrapping.
  if (total == 0 || total != msgSize - 4) return 0;
  // Positions are 64-bit, so that adding a u32 length from the device cannot wrap around and pass
  // the bounds checks.
  uint64_t pos = 4;
  if (pos + 4 > msgSize) return 0;
  // This u32 is the first field of the item itself, so the position stays put and the record is
  // passed on with it included.
  const uint32_t itemBytes = LeU32(body + pos);
  if (pos + itemBytes > msgSize) return 0;
  PassRecord(body + pos, itemBytes, s.itemSize, s.paramType, s.itemCallback, s.user);
  pos += itemBytes;

  // Without a list callback the rest of the body is not examined, so a malformed list does not
  // fail the query.
  if (s.listCallback == nullptr || pos >= msgSize) {
    if (FrameLog()) QVNetWriteLog("---get paramters true\n");
    return 1;
  }
  if (pos + 4 > msgSize) return 0;
  const uint32_t listBytes = LeU32(body + pos);
  pos += 4;
  const uint64_t listEnd = pos + listBytes;
  if (listEnd > msgSize) return 0;
  if (FrameLog()) QVNetWriteLog("---get paramters pos=%d posEnd=%d\n", int(pos), int(listEnd));
  int count = 0;
  while (pos < listEnd) {
    if (pos + 4 > listEnd) return 0;
    const uint32_t stride = LeU32(body + pos);
    const uint64_t element = pos + 4;
    if (element + 4 > listEnd) return 0;
    const uint32_t elementBytes = LeU32(body + element);
    // The stride may exceed the element and the gap is skipped: stride 24 with a 20-byte element
    // puts the next stride field 28 bytes after this one. Each round advances at least the 4 bytes
    // of that field, so the walk ends even with a stride of 0.
    if (element + elementBytes > listEnd || stride < elementBytes) return 0;
    ++count;
    if (FrameLog())
      QVNetWriteLog("---get paramters count=%d rspListElementSize=%d rspListParamSize=%d\n", count, int(stride),
                    int(elementBytes));
    PassRecord(body + element, elementBytes, s.elementSize, s.paramType, s.listCallback, s.user);
    pos = element + stride;
  }
  if (FrameLog()) QVNetWriteLog("*****get paramters true\n");
  return 1;
}

int ParseTemporaryReply(uint8_t* body, uint32_t msgSize, void* itemDestination, const ParamReplySink& s) {
  if (msgSize == 0) return 1;
  if (body == nullptr || msgSize < 4) return 0;
  const uint32_t first = LeU32(body);
  uint64_t start = 0;
  if (itemDestination != nullptr) {
    // In this form the first u32 is a prefix in front of the record, hence the start at 4.
    if (first == 0 || first > s.itemSize || uint64_t(first) + 4 > msgSize) return 0;
    start = 4;
    if (uint64_t(first) + 4 != msgSize) {
      // Bytes beyond the caller's item go to the extra area behind it, as
      // many as its capacity takes and the reply holds.
      auto* item = static_cast<uint8_t*>(itemDestination);
      const uint32_t capacity = LeU32(item + s.itemSize);
      const uint64_t from = start + s.itemSize;
      const uint64_t available = from < msgSize ? msgSize - from : 0;
      // With itemSize 40, a 100-byte message and capacity 32, the source starts at 44, 56 bytes
      // are available and 32 are copied. They land behind the capacity field, at offset 44 of the
      // caller's memory.
      const uint64_t n = std::min<uint64_t>(capacity, available);
      if (n != 0) std::memcpy(item + s.itemSize + 4, body + from, size_t(n));
    }
    CopyRecord(body + start, first, s.itemSize, itemDestination);
  } else {
    // Here the first u32 belongs to the first record and must divide the message evenly: 60 bytes
    // pass as three records of 20, while 50 bytes are refused.
    if (first == 0 || msgSize % first != 0) return 0;
    PassRecord(body, first, s.itemSize, s.paramType, s.itemCallback, s.user);
  }

  if (s.listCallback != nullptr) {
    int count = 0;
    // The walk begins at the first record again, so that record reaches the list callback as well
    // as the destination or item callback.
    for (uint64_t pos = start; pos < msgSize;) {
      if (pos + 4 > msgSize) return 0;
      const uint32_t recordBytes = LeU32(body + pos);
      // A zero length must be refused, because the position would never move on.
      if (recordBytes == 0 || pos + recordBytes > msgSize) return 0;
      ++count;
      if (FrameLog()) QVNetWriteLog("---get paramters count=%d  rspListParamSize=%d\n", count, int(recordBytes));
      PassRecord(body + pos, recordBytes, s.elementSize, s.paramType, s.listCallback, s.user);
      pos += recordBytes;
    }
  }
  if (FrameLog()) QVNetWriteLog("---get paramters true\n");
  return 1;
}

int CopyRawReply(const uint8_t* body, uint32_t msgSize, void* itemDestination, const ParamReplySink& s) {
  if (msgSize == 0) return 1;
  if (itemDestination == nullptr && s.itemCallback == nullptr) return 0;
  if (body == nullptr) return 0;
  // An itemSize of 0 takes the whole reply, so a destination must then have room for any reply
  // length.
  const uint32_t n = s.itemSize == 0 ? msgSize : std::min(s.itemSize, msgSize);
  if (FrameLog()) QVNetWriteLog("---get paramters paramSize=%d\n", int(n));
  if (itemDestination != nullptr) {
    // A short reply leaves the tail of the destination as it was; only the callback path below
    // fills up with zeros.
    std::memcpy(itemDestination, body, n);
  } else if (s.itemSize > msgSize) {
    std::vector<uint8_t> padded(s.itemSize, 0);
    std::memcpy(padded.data(), body, msgSize);
    s.itemCallback(padded.data(), s.user);
  } else {
    s.itemCallback(body, s.user);
  }
  return 1;
}

}  // namespace qvnet
