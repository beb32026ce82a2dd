/*
 * Decodes in two stages, so that nothing is encoded before the whole report has passed its checks.
 * The first stage walks the items into Snapshot records, which hold offsets into the received
 * bytes rather than copies, then gives each reported block its own place in the work area and
 * grows that area once. The second stage Base64-encodes the blocks into those places and builds
 * the JSON entries from the texts. The received bytes therefore have to stay in place until the
 * decoder returns, and the work area must not be resized between layout and encoding.
 */
#include "wrapper/report/FaceSnapshotReport.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <limits>
#include <new>

#include "sdk/net/QVNet.h"
#include "wrapper/JsonText.h"
#include "wrapper/common/SessionTime.h"

namespace qvwrapper {

namespace {

constexpr size_t kReportHeaderBytes = 11;  // up to the shared picture flag
constexpr uint16_t kYearBase = 2000;
constexpr size_t kBlocks = 5;  // block 5: the matched person's registered picture (version 5 on)
constexpr size_t kMatchNameBytes = 64;

enum ObjectKind : uint8_t { kKindFace = 0, kKindObject1 = 1, kKindObject2 = 2 };

uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t LittleEndianU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
// Reads the bits as unsigned and copies them over, so a length with the top bit set comes out
// negative and the callers can refuse or ignore it.
int32_t I32At(const uint8_t* p) {
  const uint32_t u = LittleEndianU32(p);
  int32_t v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// The item header bytes a version's fields take.
size_t ItemHeaderFieldBytes(uint16_t version) {
  // Each size is the end of the last field that version reads: the name at 96 plus 64 bytes gives
  // 160, block 4's length at 68 plus 4 gives 72, block 3's length at 64 plus 4 gives 68, and the
  // score byte at 56 gives 57. A new field must raise its version's size, because ReadItem checks
  // bounds against this value only.
  if (version >= 5) return 160;
  if (version >= 4) return 72;
  if (version >= 3) return 68;
  return 57;
}

// Reads seven bytes, the year as an offset from 2000: a stored 24 becomes 2024.
uint32_t SnapshotSeconds(const uint8_t* p) {
  DateTime t{};
  t.year = static_cast<uint16_t>(U16At(p) + kYearBase);
  t.month = p[2];
  t.day = p[3];
  t.hour = p[4];
  t.minute = p[5];
  t.second = p[6];
  return static_cast<uint32_t>(UtcSecondsOf(t));
}

// A byte range of the report together with the place of its text. The text offset means something
// only after LayOutTexts has placed the block.
struct Block {
  size_t offset = 0;
  size_t length = 0;  // 0: no block
  size_t text = 0;    // where its text starts in the work area
};

int64_t I64At(const uint8_t* p) {
  const uint64_t u = static_cast<uint64_t>(LittleEndianU32(p)) | static_cast<uint64_t>(LittleEndianU32(p + 4)) << 32;
  int64_t v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// The person a face matched (version 5 on): id -1 when it matched nobody.
struct Match {
  // Set from the version alone, so a face from an older report gets no "Id" at all, while an
  // unmatched face of version 5 reports -1.
  bool reported = false;
  int64_t person = -1;
  int64_t group = 0;
  uint32_t similarityHundredths = 0;
  std::string name;
};

struct Snapshot {
  Match match;
  uint32_t channel = 0;
  uint32_t id = 0;
  // Kept as received. Values outside ObjectKind are still walked, but get no text and no JSON
  // entry.
  uint8_t kind = 0;
  uint8_t score = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  std::array<Block, kBlocks> blocks{};
};

// Reads the item at `at`: its fields and blocks, all within `length`. `next`
// receives where the following item starts.
bool ReadItem(const uint8_t* data, size_t length, size_t at, uint16_t version, Snapshot& item, size_t& next) {
  const size_t fieldBytes = ItemHeaderFieldBytes(version);
  // The first test keeps the subtraction in the second from wrapping below zero.
  if (at > length || length - at < fieldBytes) return false;
  const uint8_t* p = data + at;
  const int32_t headerBytes = I32At(p);
  // The header length comes from the device: it must cover the fields read below and end within
  // the report. The negative test comes first, since a negative value cast to size_t would turn
  // into a huge one.
  if (headerBytes < 0 || static_cast<size_t>(headerBytes) < fieldBytes ||
      static_cast<size_t>(headerBytes) > length - at)
    return false;
  item.channel = LittleEndianU32(p + 4);
  item.id = LittleEndianU32(p + 16);
  item.start = SnapshotSeconds(p + 36);
  item.end = SnapshotSeconds(p + 44);
  item.kind = p[54];
  item.score = p[56];
  // A length field that the version lacks counts as 0 and is not read, since it may lie beyond the
  // header bytes checked above.
  const int32_t lengths[kBlocks] = {I32At(p + 8), I32At(p + 12), version >= 3 ? I32At(p + 64) : 0,
                                    version >= 4 ? I32At(p + 68) : 0, version >= 5 ? I32At(p + 92) : 0};
  if (version >= 5) {
    item.match.reported = true;
    item.match.person = I64At(p + 72);
    item.match.group = I64At(p + 80);
    item.match.similarityHundredths = LittleEndianU32(p + 88);
    const uint8_t* name = p + 96;
    // A name that fills its field has no NUL, so the search stops at 64 bytes and the whole field
    // is taken.
    const void* nul = std::memchr(name, 0, kMatchNameBytes);
    item.match.name.assign(reinterpret_cast<const char*>(name),
                           nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - name) : kMatchNameBytes);
  }
  // Blocks start after the stated header length, not after the known fields, so a longer header is
  // skipped correctly.
  size_t pos = at + static_cast<size_t>(headerBytes);
  for (size_t b = 0; b < kBlocks; ++b) {
    item.blocks[b] = Block{};
    // A zero or negative length means the block is absent and takes no bytes.
    if (lengths[b] < 1) continue;
    const size_t n = static_cast<size_t>(lengths[b]);
    // pos never passes length, so the subtraction cannot wrap; comparing this way also avoids
    // overflowing pos + n.
    if (n > length - pos) return false;
    item.blocks[b].offset = pos;
    item.blocks[b].length = n;
    pos += n;
  }
  next = pos;
  return true;
}

// Which blocks a kind reports: faces all, objects blocks 1 and 4.
bool Reported(uint8_t kind, size_t block) {
  // Has to agree with the name tables in the decoder: a block that is named there but not reported
  // here would keep text offset 0 and be encoded over the first text.
  if (kind == kKindFace) return true;
  return block == 0 || block == 3;
}

bool IsObject(uint8_t kind) { return kind == kKindObject1 || kind == kKindObject2; }

// Places every reported block's text in the work area; false when the sum
// does not fit a size_t.
bool LayOutTexts(std::vector<Snapshot>& snapshots, Block* shared, size_t& total) {
  total = 0;
  const auto place = [&total](Block& block) {
    if (block.length == 0) return true;
    block.text = total;
    // The builtin returns true on overflow, hence the negation. Each text's size includes its NUL,
    // so neighbouring texts do not overlap.
    return !__builtin_add_overflow(total, Base64TextBytes(block.length), &total);
  };
  for (Snapshot& s : snapshots) {
    if (s.kind != kKindFace && !IsObject(s.kind)) continue;
    for (size_t b = 0; b < kBlocks; ++b)
      if (Reported(s.kind, b) && !place(s.blocks[b])) return false;
  }
  return shared == nullptr || place(*shared);
}

// Needs a block already placed by LayOutTexts and a work area grown to the total. The returned
// pointer lasts only as long as the work area's current buffer.
const char* EncodeBlock(const uint8_t* data, const Block& block, std::vector<char>& workArea) {
  auto* text = reinterpret_cast<unsigned char*>(workArea.data() + block.text);
  // The length came from a positive int32, so the cast to int loses nothing. The call also writes
  // the closing NUL, which lets the text be used as a C string.
  EVP_EncodeBlock(text, data + block.offset, static_cast<int>(block.length));
  return workArea.data() + block.text;
}

}  // namespace

// Every started group of three bytes gives four characters, plus the NUL: 3 bytes need 5, 4 bytes
// need 9, and 0 bytes need 1.
size_t Base64TextBytes(size_t bytes) { return (bytes / 3 + (bytes % 3 != 0)) * 4 + 1; }

bool DecodeFaceSnapshotReport(const uint8_t* data, size_t length, std::vector<char>& workArea,
                              FaceReportMessages& out) {
  if (data == nullptr || length < kReportHeaderBytes) return false;
  const uint32_t headerBytes = LittleEndianU32(data);
  const int32_t itemCount = I32At(data + 4);
  const uint16_t version = U16At(data + 8);
  const bool sharedPicture = data[10] != 0;
  if (headerBytes < kReportHeaderBytes || headerBytes > length) return false;

  // Every item takes at least its header fields, which bounds the walk by
  // the bytes received, whatever count the header claims.
  const int64_t snapshotCount = itemCount - (sharedPicture ? 1 : 0);
  std::vector<Snapshot> snapshots;
  Block shared;
  try {
    size_t at = headerBytes;
    for (int64_t i = 0; i < snapshotCount; ++i) {
      Snapshot item;
      size_t next = 0;
      if (!ReadItem(data, length, at, version, item, next)) return false;
      snapshots.push_back(item);
      at = next;
    }
    if (sharedPicture && !snapshots.empty()) {
      Snapshot carrier;
      size_t next = 0;
      if (!ReadItem(data, length, at, version, carrier, next)) return false;
      // Only the carrier's first block is used, though ReadItem has checked its other blocks as
      // well.
      shared = carrier.blocks[0];
    }
    size_t textBytes = 0;
    if (!LayOutTexts(snapshots, &shared, textBytes)) return false;
    // A new buffer is swapped in instead of resizing, as the old texts need not be copied. If the
    // allocation throws, the caller keeps its old buffer; a buffer that is already large enough is
    // reused.
    if (workArea.size() < textBytes) std::vector<char>(textBytes).swap(workArea);
  } catch (const std::bad_alloc&) {
    return false;
  }

  // Encoded once, however many snapshots take it; each JSON entry then copies the text.
  const char* sharedText = shared.length != 0 ? EncodeBlock(data, shared, workArea) : nullptr;
  // Indexed by block, so block 5 is "Image1" and block 4 is "Image4". A null name leaves the block
  // out.
  static const char* const kFaceNames[kBlocks] = {"Image2", "Image3", "Feature", "Image4", "Image1"};
  static const char* const kObjectNames[kBlocks] = {"ObjectImage", nullptr, nullptr, "Background", nullptr};
  Json::Value faces(Json::arrayValue);
  Json::Value objects(Json::arrayValue);
  for (const Snapshot& s : snapshots) {
    const bool face = s.kind == kKindFace;
    if (!face && !IsObject(s.kind)) continue;
    Json::Value entry(Json::objectValue);
    entry["SnapId"] = Json::UInt(s.id);
    entry["Chn"] = Json::UInt(s.channel);
    if (face) entry["Score"] = Json::UInt(s.score);
    entry["StartTime"] = Json::UInt(s.start);
    entry["EndTime"] = Json::UInt(s.end);
    if (!face) entry["Type"] = Json::UInt(s.kind);
    // The match travels on to the face alarm list, which shows a face as
    // matched only with the person's id, group, name and similarity.
    if (face && s.match.reported) {
      // Any negative id is reported as -1, and the group, name and similarity are then left out.
      entry["Id"] = Json::Int64(s.match.person < 0 ? -1 : s.match.person);
      if (s.match.person >= 0) {
        entry["GrpId"] = Json::Int64(s.match.group);
        entry["Name"] = s.match.name;
        // Turns hundredths into percent: 9876 becomes 98.76.
        entry["Similarity"] = s.match.similarityHundredths / 100.0;
      }
    }
    const char* const* names = face ? kFaceNames : kObjectNames;
    for (size_t b = 0; b < kBlocks; ++b)
      if (names[b] != nullptr && s.blocks[b].length != 0) entry[names[b]] = EncodeBlock(data, s.blocks[b], workArea);
    // Index 3 is block 4: a snapshot's own picture takes precedence over the shared one.
    if (s.blocks[3].length == 0 && sharedText != nullptr) entry[names[3]] = sharedText;
    (face ? faces : objects).append(entry);
  }
  // No refusal follows this point. Both strings are cleared first, so a reused `out` does not keep
  // messages from an earlier report.
  out.version = version;
  out.faces.clear();
  out.objects.clear();
  if (!faces.empty()) {
    Json::Value message(Json::objectValue);
    message["FaceInfo"] = faces;
    out.faces = WriteJsonText(message);
  }
  if (!objects.empty()) {
    Json::Value message(Json::objectValue);
    message["SnapedObjInfo"] = objects;
    out.objects = WriteJsonText(message);
  }
  return true;
}

}  // namespace qvwrapper
