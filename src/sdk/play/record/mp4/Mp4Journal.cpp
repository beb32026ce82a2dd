/*
 * Writes and reads back the journal blocks that lie between the samples in the media data. A block
 * has a head with its size, entry count, checksum and own file offset, then one entry for each
 * sample that follows it. ReadMp4FileStart finds where the media data begins, and ScanJournal
 * walks from there, block by block, without needing the index boxes. It stops at the first block
 * or sample that fails a check.
 */
#include "sdk/play/record/mp4/Mp4Journal.h"

#include <array>
#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/FrameHeadUtil.h"

namespace qvmp4 {

namespace {

constexpr char kMagic[4] = {'Q', 'V', 'j', 'r'};
// Offset of the checksum in the block head. The field counts as zero while the checksum is
// computed.
constexpr size_t kCrcField = 12;
// A sample larger than this is taken as a damaged entry, never as a size.
constexpr uint32_t kMaxSampleBytes = 64u << 20;

// The common reflected CRC-32, with a table built on the first call.
uint32_t Crc32(const uint8_t* data, size_t len) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < len; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Takes the block by value, so clearing the field changes only a copy. Builder and scanner share
// this function and so agree on what is covered.
uint32_t BlockCrc(std::vector<uint8_t> block) {
  std::memset(block.data() + kCrcField, 0, 4);
  return Crc32(block.data(), block.size());
}

// The length prefixes of a video sample in the file chain exactly to its end.
bool VideoSampleIntact(mp4file& file, int64_t pos, uint32_t size) {
  uint64_t at = 0;
  // Each unit is a 4-byte big-endian length and its data. In a sample of 30 bytes, units of 10 and
  // 12 move the position from 0 to 14 to 30, an exact end. The fifth byte is read for its top bit,
  // which must be 0 in an H.264 or H.265 unit header.
  while (at < size) {
    uint8_t head[5];
    if (size - at < sizeof head || file.fseek(pos + static_cast<int64_t>(at), SEEK_SET) != 0 ||
        file.read(head, sizeof head) != 1)
      return false;
    const uint32_t unit = BeU32(head);
    if (unit == 0 || unit > size - at - 4 || (head[4] & 0x80) != 0) return false;
    at += 4 + uint64_t(unit);
  }
  return size > 0;
}

}  // namespace

// The offset must be the place where the block will be written, because ScanJournal compares the
// two. It also rejects a block with no entries or with more than kJournalMaxEntries.
std::vector<uint8_t> BuildJournalBlock(int64_t offset, const std::vector<JournalEntry>& entries) {
  std::vector<uint8_t> block(kJournalHeadBytes + kJournalEntryBytes * entries.size());
  std::memcpy(block.data(), kMagic, 4);
  PutLeU32(block.data() + 4, static_cast<uint32_t>(block.size()));
  PutLeU32(block.data() + 8, static_cast<uint32_t>(entries.size()));
  PutLeU64(block.data() + 16, static_cast<uint64_t>(offset));
  uint8_t* at = block.data() + kJournalHeadBytes;
  for (const JournalEntry& e : entries) {
    PutLeU32(at, e.size);
    std::memcpy(at + 4, e.record, kPrivateRecordBytes);
    at += kJournalEntryBytes;
  }
  // Comes last, as the checksum covers all the other fields and entries.
  PutLeU32(block.data() + kCrcField, BlockCrc(block));
  return block;
}

bool ReadMp4FileStart(mp4file& file, int64_t fileSize, Mp4FileStart* start) {
  uint8_t ftyp[8];
  if (fileSize < 8 || file.fseek(0, SEEK_SET) != 0 || file.read(ftyp, sizeof ftyp) != 1 ||
      std::memcmp(ftyp + 4, "ftyp", 4) != 0)
    return false;
  const int64_t ftypSize = BeU32(ftyp);
  uint8_t rest[16];
  if (ftypSize < 8 || ftypSize + 16 > fileSize || file.fseek(ftypSize, SEEK_SET) != 0 ||
      file.read(rest, sizeof rest) != 1)
    return false;
  start->mdatStart = ftypSize;
  start->dataStart = ftypSize + 16;
  // An empty free box and a short mdat header take 16 bytes, as many as one 64-bit mdat header, so
  // the data starts at the same offset in both forms. With an ftyp of 32 bytes, mdatStart is 32
  // and dataStart 48.
  if (BeU32(rest) == 8 && std::memcmp(rest + 4, "free", 4) == 0 && std::memcmp(rest + 12, "mdat", 4) == 0) {
    start->mdatSize = BeU32(rest + 8);
    return true;
  }
  // The 64-bit form that a finished file of more than 4 GiB has.
  if (BeU32(rest) == 1 && std::memcmp(rest + 4, "mdat", 4) == 0) {
    start->mdatSize = BeU64(rest + 8);
    return true;
  }
  return false;
}

// Samples are added one at a time and *end moves with them, so after an early stop both still
// describe the part that passed.
void ScanJournal(mp4file& file, int64_t dataStart, int64_t fileSize, std::vector<JournalSample>& out,
                 int64_t* end) {
  *end = dataStart;
  int64_t pos = dataStart;
  std::vector<uint8_t> block;
  for (;;) {
    uint8_t head[kJournalHeadBytes];
    if (pos + int64_t(sizeof head) > fileSize || file.fseek(pos, SEEK_SET) != 0 || file.read(head, sizeof head) != 1)
      return;
    const uint32_t bytes = LeU32(head + 4);
    const uint32_t count = LeU32(head + 8);
    // The count is limited before it sizes the buffer. The stored offset must match too, so a
    // block that was copied from elsewhere is not accepted.
    if (std::memcmp(head, kMagic, 4) != 0 || count == 0 || count > kJournalMaxEntries ||
        bytes != kJournalHeadBytes + kJournalEntryBytes * count || LeU64(head + 16) != uint64_t(pos) ||
        pos + int64_t(bytes) > fileSize)
      return;
    block.assign(head, head + sizeof head);
    block.resize(bytes);
    if (file.read(block.data() + sizeof head, bytes - sizeof head) != 1 || BlockCrc(block) != LeU32(head + kCrcField))
      return;
    // The samples lie back to back after the block. If the first is at 1000 and the sizes are 500
    // and 300, the second is at 1500 and the next block is expected at 1800.
    int64_t at = pos + bytes;
    for (uint32_t i = 0; i < count; ++i) {
      JournalSample sample;
      const uint8_t* entry = block.data() + kJournalHeadBytes + kJournalEntryBytes * i;
      sample.pos = at;
      sample.size = LeU32(entry);
      std::memcpy(sample.record, entry + 4, kPrivateRecordBytes);
      QVFrameHead stored;
      std::memcpy(&stored, sample.record, sizeof stored);
      if (!QVFrameTagOk(stored) || sample.size > kMaxSampleBytes || at + int64_t(sample.size) > fileSize) return;
      // Only this kind of video has an inner structure to test. Audio and other encodings pass on
      // the tag and size checks alone.
      if (stored.FrameType != kQVFrameA && QVIsAnnexBEncode(stored.EncodeType) &&
          !VideoSampleIntact(file, at, sample.size))
        return;
      out.push_back(sample);
      at += sample.size;
      *end = at;
    }
    pos = at;
  }
}

}  // namespace qvmp4
