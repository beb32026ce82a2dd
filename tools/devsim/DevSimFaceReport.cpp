/*
 * Builds made-up face snapshot reports and turns them into the byte layout a client parses.
 * MakeFaceReport fills a FaceReport from a seed, and EncodeFaceReport writes the report header,
 * then passes each snapshot to AppendItem, which adds a zeroed item header and the blocks. The Put
 * helpers write little-endian values at offsets into space that must already exist, so a buffer is
 * grown before its fields are set. The version decides header size, length fields and blocks, and
 * has to be the same throughout a report.
 */
#include "devsim/DevSimFaceReport.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace devsim {
namespace {

constexpr uint32_t kReportHeaderBytes = 12;
constexpr int64_t kFirstSnapshotS = 1714550400;  // 2024-05-01 08:00:00 UTC
constexpr int64_t kSnapshotSpanS = 2;
constexpr uint32_t kChannels = 4;
// Lengths of the pictures in turn: each remainder modulo 3, and one byte.
constexpr uint32_t kPictureBytes[] = {1, 2, 3, 100, 257, 1000, 4099, 6001};

void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Fills seven bytes, at to at + 6. tm_year counts from 1900, so 2024 arrives as 124 and is stored
// as 24; tm_mon counts from 0, hence the + 1.
void PutTime(std::vector<uint8_t>& out, size_t at, int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm cal {};
  gmtime_r(&t, &cal);
  PutU16(out, at, static_cast<uint16_t>(cal.tm_year + 1900 - 2000));
  out[at + 2] = static_cast<uint8_t>(cal.tm_mon + 1);
  out[at + 3] = static_cast<uint8_t>(cal.tm_mday);
  out[at + 4] = static_cast<uint8_t>(cal.tm_hour);
  out[at + 5] = static_cast<uint8_t>(cal.tm_min);
  out[at + 6] = static_cast<uint8_t>(cal.tm_sec);
}

void PutU64(std::vector<uint8_t>& out, size_t at, uint64_t v) {
  PutU32(out, at, static_cast<uint32_t>(v));
  PutU32(out, at + 4, static_cast<uint32_t>(v >> 32));
}

constexpr size_t kMatchNameBytes = 64;

// The sizes follow from the fields added: 4 bytes each for the lengths of blocks 3 and 4, then 88
// for the match (8 + 8 + 4 + 4 + 64), which takes 72 to 160.
uint32_t ItemHeaderBytes(uint16_t version) {
  if (version >= 5) return 160;
  if (version >= 4) return 72;
  if (version >= 3) return 68;
  return 64;
}

void AppendItem(std::vector<uint8_t>& out, uint16_t version, const FaceSnapshot& s) {
  // Fields are addressed by offset from the old end, not by pointer, because the resize may move
  // the buffer. Its zero fill also supplies the bytes no field covers.
  const size_t at = out.size();
  out.resize(at + ItemHeaderBytes(version), 0);
  PutU32(out, at, ItemHeaderBytes(version));
  PutU32(out, at + 4, s.channel);
  PutU32(out, at + 8, static_cast<uint32_t>(s.blocks[0].size()));
  PutU32(out, at + 12, static_cast<uint32_t>(s.blocks[1].size()));
  PutU32(out, at + 16, s.id);
  PutTime(out, at + 36, s.startS);
  PutTime(out, at + 44, s.endS);
  out[at + 54] = s.kind;
  out[at + 56] = s.score;
  if (version >= 3) PutU32(out, at + 64, static_cast<uint32_t>(s.blocks[2].size()));
  if (version >= 4) PutU32(out, at + 68, static_cast<uint32_t>(s.blocks[3].size()));
  if (version >= 5) {
    PutU64(out, at + 72, static_cast<uint64_t>(s.match.person));
    PutU64(out, at + 80, static_cast<uint64_t>(s.match.group));
    PutU32(out, at + 88, s.match.similarityHundredths);
    PutU32(out, at + 92, static_cast<uint32_t>(s.match.registered.size()));
    // At most 63 bytes are copied, so the zeroed field keeps a final NUL. The cut counts bytes and
    // can split a UTF-8 character.
    std::memcpy(out.data() + at + 96, s.match.name.data(), std::min(s.match.name.size(), kMatchNameBytes - 1));
  }
  // A version that has no length field for a block sends no such block.
  const size_t blocks = version >= 4 ? 4 : version >= 3 ? 3 : 2;
  for (size_t b = 0; b < blocks; ++b) out.insert(out.end(), s.blocks[b].begin(), s.blocks[b].end());
  if (version >= 5) out.insert(out.end(), s.match.registered.begin(), s.match.registered.end());
}

// The counter picks the length and is mixed into the starting state, so the ninth picture is again
// 1 byte long but starts from another state. The same seed and counter give the same bytes.
std::vector<uint8_t> Picture(uint32_t& counter, uint32_t seed) {
  const uint32_t length = kPictureBytes[counter % (sizeof kPictureBytes / sizeof kPictureBytes[0])];
  uint32_t state = seed * 2654435761u + counter * 40503u + 1;
  ++counter;
  std::vector<uint8_t> bytes(length);
  for (uint8_t& b : bytes) {
    state = state * 1664525u + 1013904223u;
    // The top byte is used because the low bits of such a generator repeat after very few steps.
    b = static_cast<uint8_t>(state >> 24);
  }
  return bytes;
}

}  // namespace

std::vector<uint8_t> EncodeFaceReport(const FaceReport& report) {
  std::vector<uint8_t> out(kReportHeaderBytes, 0);
  // The carrier of the shared picture counts as an item, so two snapshots with a shared picture
  // give 3.
  const size_t items = report.snapshots.size() + (report.shared ? 1 : 0);
  PutU32(out, 0, kReportHeaderBytes);
  PutU32(out, 4, static_cast<uint32_t>(items));
  PutU16(out, 8, report.version);
  out[10] = report.shared ? 1 : 0;
  for (const FaceSnapshot& s : report.snapshots) AppendItem(out, report.version, s);
  if (report.shared) {
    FaceSnapshot carrier;
    carrier.blocks[0] = report.sharedPicture;
    AppendItem(out, report.version, carrier);
  }
  return out;
}

FaceReport MakeFaceReport(uint16_t version, bool shared, const std::vector<uint8_t>& kinds, uint32_t seed) {
  FaceReport report;
  report.version = version;
  report.shared = shared;
  uint32_t counter = 0;
  for (size_t k = 0; k < kinds.size(); ++k) {
    FaceSnapshot s;
    s.channel = static_cast<uint32_t>(k % kChannels);
    s.id = seed * 100 + static_cast<uint32_t>(k) + 1;
    s.kind = kinds[k];
    s.score = static_cast<uint8_t>(60 + k);
    s.startS = kFirstSnapshotS + static_cast<int64_t>(k);
    s.endS = s.startS + kSnapshotSpanS;
    s.blocks[0] = Picture(counter, seed);
    s.blocks[1] = Picture(counter, seed);
    if (version >= 3) s.blocks[2] = Picture(counter, seed);
    // A skipped block does not advance the counter. With version 4, shared and two kinds, the
    // snapshots use 4 + 3 pictures, and the shared one is the eighth, 6001 bytes.
    if (version >= 4 && (!shared || k == 0)) s.blocks[3] = Picture(counter, seed);
    report.snapshots.push_back(std::move(s));
  }
  if (shared) report.sharedPicture = Picture(counter, seed);
  return report;
}

}  // namespace devsim
