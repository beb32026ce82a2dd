/*
 * Holds the current and default blocks of each message with the sizes a save must match, and
 * converts blocks to and from message bodies and a parameter file. ParseSaveBody yields the form
 * Save takes, and Query returns the form BuildQueryReply writes; AllCurrent and ReplaceAll pair in
 * the same way with BuildParamFile and ParseParamFile. Each ParamStore method holds m_mutex while
 * it works and hands out copies, so callers never share the stored blocks.
 */
#include "devsim/DevSimParamStore.h"

#include <algorithm>
#include <cstring>

#include "devsim/DevSimParamSeeds.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

constexpr size_t kFileHeadBytes = 40;
constexpr char kFileMagic[] = "DEVSIM-PARAMS";
constexpr uint32_t kFileVersion = 1;
// The data part begins with the mark: the magic in 16 bytes, the version,
// 12 zero bytes. The head's bytes 8 to 39 carry the file's name, which an
// importing client writes there.
constexpr size_t kFileMarkBytes = 32;
constexpr size_t kFileVersionAt = 16;

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// A reader that refuses to step outside its bytes.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
  bool U32(uint32_t& v) {
    // m_at never passes m_n, so the subtraction cannot wrap, and comparing what is left avoids the
    // overflow that m_at + n could have. A refused read leaves the position as it was.
    if (m_n - m_at < 4) return false;
    v = LeU32(m_p + m_at);
    m_at += 4;
    return true;
  }
  bool Bytes(size_t n, std::vector<uint8_t>& out) {
    if (m_n - m_at < n) return false;
    out.assign(m_p + m_at, m_p + m_at + n);
    m_at += n;
    return true;
  }
  bool AtEnd() const { return m_at == m_n; }

 private:
  const uint8_t* m_p;
  size_t m_n;
  size_t m_at = 0;
};

}  // namespace

// Writes the total, the item, then the list's byte count and each element behind its own size. A
// 4-byte item with one 8-byte element gives 4 + 4 + 4 + 12 = 24 bytes, with 20 as the total and 12
// as the list's count. An empty list leaves out its count as well.
std::vector<uint8_t> BuildQueryReply(const ParamBlock& block) {
  std::vector<uint8_t> out(4);
  Append(out, block.item);
  if (!block.list.empty()) {
    size_t listBytes = 0;
    for (const auto& e : block.list) listBytes += 4 + e.size();
    AppendLeU32(out, static_cast<uint32_t>(listBytes));
    for (const auto& e : block.list) {
      AppendLeU32(out, static_cast<uint32_t>(e.size()));
      Append(out, e);
    }
  }
  PutLeU32(out.data(), static_cast<uint32_t>(out.size() - 4));
  return out;
}

// Reads the layout BuildQueryReply writes and accepts it only if the sizes account for every byte.
// On false, out may already be partly filled and must not be used.
bool ParseSaveBody(const uint8_t* body, size_t size, ParamBlock& out) {
  Reader r(body, size);
  uint32_t total = 0, headerBytes = 0;
  if (!r.U32(total) || total != size - 4 || size < 8) return false;
  // Only peeked at: the size word is the first four bytes of the item itself, so the Bytes call
  // below reads it again as part of the item.
  headerBytes = LeU32(body + 4);
  if (headerBytes < 4 || !r.Bytes(headerBytes, out.item)) return false;
  out.list.clear();
  if (r.AtEnd()) return true;
  uint32_t listBytes = 0;
  // No wrap is possible here, since the total, the item and this count have been read by now. For
  // the 24-byte body with a 4-byte item, 24 - 8 - 4 = 12.
  if (!r.U32(listBytes) || listBytes != size - 8 - headerBytes) return false;
  while (!r.AtEnd()) {
    uint32_t stride = 0;
    std::vector<uint8_t> element;
    if (!r.U32(stride) || stride < 4 || !r.Bytes(stride, element)) return false;
    out.list.push_back(std::move(element));
  }
  return true;
}

void ParamStore::SeedLayouts(const std::vector<SimParamLayout>& layouts, uint32_t channels) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const SimParamLayout& l : layouts) {
    m_current[l.message] = ParamSeedBlock(l, channels, false);
    m_defaults[l.message] = ParamSeedBlock(l, channels, true);
    // A message without a leading block gets 4, the size of the block ParamSeedBlock makes for it,
    // so Save accepts that block as its header.
    m_sizes[l.message] = Sizes{l.lead != 0 ? l.lead : 4, l.item, l.perChannel};
  }
}

void ParamStore::Seed(const std::vector<ParamSeed>& seeds) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const ParamSeed& s : seeds) {
    ParamBlock b{s.item, s.list};
    m_current[s.type] = b;
    m_defaults[s.type] = b;
    // The first element's size becomes the rule for all later ones. With perChannel false, Query
    // ignores channel masks and Save replaces the list as a whole.
    m_sizes[s.type] = Sizes{static_cast<uint32_t>(s.item.size()),
                            s.list.empty() ? 0 : static_cast<uint32_t>(s.list.front().size()), false};
  }
}

namespace {

constexpr uint32_t kParamMaskHeaderBytes = 36;

// The channel a one-item save selects, or -1.
int ParamSelectedChannel(const std::vector<uint8_t>& item) {
  if (item.size() < 8) return -1;
  const uint32_t word = LeU32(item.data() + 4);
  // The reverse of ParamChannelWord: 0xFFFF0028 is channel 40, while 0xFFFF0005 is refused because
  // channels below 32 are given as a bit.
  if ((word >> 16) == 0xFFFF) return (word & 0xFFFF) >= 32 ? int(word & 0xFFFF) : -1;
  // word & (word - 1) clears the lowest set bit, so anything left means several channels: 0x10
  // passes as channel 4, 0x30 gives -1.
  if (word == 0 || (word & (word - 1)) != 0) return -1;
  int c = 0;
  while (((word >> c) & 1) == 0) ++c;
  return c;
}

}  // namespace

std::optional<ParamBlock> ParamStore::Query(uint16_t type, bool defaults, const uint8_t* body, size_t size) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto& blocks = defaults ? m_defaults : m_current;
  const auto it = blocks.find(type);
  if (it == blocks.end()) return std::nullopt;
  // A copy, so that moving elements out of it below leaves the store intact.
  ParamBlock block = it->second;
  const auto sizes = m_sizes.find(type);
  // The filter needs a per-channel message and a body of at least 40 bytes whose first two words
  // are both 36. Any other request gets the whole block.
  const bool masked = sizes != m_sizes.end() && sizes->second.perChannel && size >= 4 + kParamMaskHeaderBytes &&
                      body != nullptr && LeU32(body) == kParamMaskHeaderBytes && LeU32(body + 4) == kParamMaskHeaderBytes;
  if (!masked) return block;
  const uint8_t* mask = body + 8;
  // A mask of no channel names none in particular: every block.
  bool any = false;
  for (uint32_t i = 0; i < kParamMaskHeaderBytes - 4; ++i) any = any || mask[i] != 0;
  if (!any) return block;
  std::vector<std::vector<uint8_t>> asked;
  // Channel 10 is bit 2 of mask byte 1, and the 32 mask bytes end at channel 255. Asked channels
  // beyond the list are passed over, so the answer can have an empty list.
  for (size_t c = 0; c < block.list.size() && c < 256; ++c)
    if ((mask[c / 8] >> (c % 8)) & 1) asked.push_back(std::move(block.list[c]));
  block.list = std::move(asked);
  return block;
}

uint16_t ParamStore::Save(uint16_t type, ParamBlock block) {
  constexpr uint16_t kStored = 0;
  constexpr uint16_t kRefused = 1;
  // All checks come before the first write to m_current, so a refused save changes nothing.
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto sizes = m_sizes.find(type);
  if (sizes == m_sizes.end()) {
    // A message of no layout: stored as it came.
    m_current[type] = std::move(block);
    return kStored;
  }
  const Sizes& want = sizes->second;
  // If the lead is 20 bytes and a 4-byte block arrives, header is false: the save goes on, but the
  // stored leading block is kept.
  const bool header = block.item.size() == want.lead;
  // Without a leading block the network SDK sends the 4-byte block of its size.
  if (!header && block.item.size() != 4) return kRefused;
  for (const std::vector<uint8_t>& e : block.list)
    if (want.item == 0 || e.size() != want.item) return kRefused;
  ParamBlock& stored = m_current[type];
  if (header) stored.item = std::move(block.item);
  // A single element naming channel 2 replaces only list[2] when several are stored. Otherwise the
  // sent list replaces the stored one, and this includes an empty list that came with a size-only
  // block.
  const int channel = block.list.size() == 1 && want.perChannel ? ParamSelectedChannel(block.list.front()) : -1;
  if (channel >= 0 && size_t(channel) < stored.list.size() && stored.list.size() > 1)
    stored.list[size_t(channel)] = std::move(block.list.front());
  else if (!block.list.empty() || !header)
    stored.list = std::move(block.list);
  // A leading block saved alone (the disks' settings) leaves the list as it is.
  return kStored;
}

std::optional<ParamBlock> ParamStore::Current(uint16_t type) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_current.find(type);
  if (it == m_current.end()) return std::nullopt;
  return it->second;
}

std::optional<ParamBlock> ParamStore::Default(uint16_t type) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_defaults.find(type);
  if (it == m_defaults.end()) return std::nullopt;
  return it->second;
}

void ParamStore::SetCurrent(uint16_t type, ParamBlock block) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Blocks set by hand give the sizes later saves must have.
  Sizes& sizes = m_sizes[type];
  // The sizes are taken before block is moved away. An empty list keeps the previous element size,
  // so later saves with elements are still measured against it.
  sizes.lead = static_cast<uint32_t>(block.item.size());
  if (!block.list.empty()) sizes.item = static_cast<uint32_t>(block.list.front().size());
  m_current[type] = std::move(block);
}

void ParamStore::SetDefault(uint16_t type, ParamBlock block) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_defaults[type] = std::move(block);
}

std::map<uint16_t, ParamBlock> ParamStore::AllCurrent() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_current;
}

void ParamStore::ReplaceAll(std::map<uint16_t, ParamBlock> blocks) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Types absent from the new map disappear from the current blocks, while m_defaults and m_sizes
  // stay and go on governing later saves.
  m_current = std::move(blocks);
}

std::optional<std::string> ParamStore::Json(const std::string& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_json.find(name);
  if (it == m_json.end()) return std::nullopt;
  return it->second;
}

void ParamStore::SetJson(const std::string& name, std::string text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_json[name] = std::move(text);
}

std::vector<uint8_t> BuildParamFile(const std::map<uint16_t, ParamBlock>& blocks) {
  std::vector<uint8_t> data(kFileMarkBytes, 0);
  // Copies 14 bytes with the terminating zero, which fits before the version at 16.
  std::memcpy(data.data(), kFileMagic, sizeof kFileMagic);
  PutLeU32(data.data() + kFileVersionAt, kFileVersion);
  for (const auto& [type, block] : blocks) {
    AppendLeU32(data, type);
    AppendLeU32(data, static_cast<uint32_t>(block.item.size()));
    Append(data, block.item);
    AppendLeU32(data, static_cast<uint32_t>(block.list.size()));
    for (const auto& e : block.list) {
      AppendLeU32(data, static_cast<uint32_t>(e.size()));
      Append(data, e);
    }
  }
  std::vector<uint8_t> file(kFileHeadBytes, 0);
  // One message with a 4-byte item and no list takes 32 + 4 + 4 + 4 + 4 = 48 data bytes, so the
  // file's first two words are 88 and 48.
  PutLeU32(file.data(), static_cast<uint32_t>(kFileHeadBytes + data.size()));
  PutLeU32(file.data() + 4, static_cast<uint32_t>(data.size()));
  Append(file, data);
  return file;
}

bool ParseParamFile(const uint8_t* file, size_t size, std::map<uint16_t, ParamBlock>& out) {
  // The length test comes first, because the words and the mark are read directly and not through
  // Reader.
  if (size < kFileHeadBytes + kFileMarkBytes || LeU32(file) != size || LeU32(file + 4) != size - kFileHeadBytes)
    return false;
  const uint8_t* mark = file + kFileHeadBytes;
  if (std::memcmp(mark, kFileMagic, sizeof kFileMagic) != 0 || LeU32(mark + kFileVersionAt) != kFileVersion)
    return false;
  Reader r(mark + kFileMarkBytes, size - kFileHeadBytes - kFileMarkBytes);
  // out is untouched if the head or mark is refused, but a failure further on leaves it partly
  // filled. A type that occurs twice keeps its last block.
  out.clear();
  while (!r.AtEnd()) {
    uint32_t type = 0, n = 0, count = 0;
    ParamBlock block;
    if (!r.U32(type) || type > 0xFFFF || !r.U32(n) || !r.Bytes(n, block.item) || !r.U32(count)) return false;
    // count is not used to reserve memory; each element needs at least its size word, so a count
    // larger than the data fails at the first missing one.
    for (uint32_t i = 0; i < count; ++i) {
      std::vector<uint8_t> element;
      if (!r.U32(n) || !r.Bytes(n, element)) return false;
      block.list.push_back(std::move(element));
    }
    out[static_cast<uint16_t>(type)] = std::move(block);
  }
  return true;
}

// Searches the text instead of parsing it, so the key is found at any depth. In {"a":"b","b":"c"}
// the key b first matches the value "b", which no colon follows, and the search goes on to return
// c. value is left alone on false.
bool JsonStringMember(const std::string& text, const std::string& key, std::string& value) {
  const std::string quoted = "\"" + key + "\"";
  for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
    size_t p = at + quoted.size();
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r')) ++p;
    if (p >= text.size() || text[p] != ':') continue;
    ++p;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r')) ++p;
    if (p >= text.size() || text[p] != '"') continue;
    const size_t end = text.find('"', p + 1);
    if (end == std::string::npos) return false;
    value = text.substr(p + 1, end - p - 1);
    return true;
  }
  return false;
}

namespace {
// A difference in length adds one entry at the first offset only one side has: 4 bytes against 8
// gives offset 4 once, not four entries.
void CompareBytes(int element, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                  std::vector<std::pair<int, size_t>>& out) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i)
    if (a[i] != b[i]) out.emplace_back(element, i);
  if (a.size() != b.size()) out.emplace_back(element, common);
}
}  // namespace

// Each pair is an element index, -1 for the leading block, and a byte offset. Lists of 2 and 4
// elements add a single (2, 0) for the elements without a counterpart.
std::vector<std::pair<int, size_t>> ChangedBytes(const ParamBlock& before, const ParamBlock& after) {
  std::vector<std::pair<int, size_t>> out;
  CompareBytes(-1, before.item, after.item, out);
  const size_t common = std::min(before.list.size(), after.list.size());
  for (size_t e = 0; e < common; ++e) CompareBytes(int(e), before.list[e], after.list[e], out);
  if (before.list.size() != after.list.size()) out.emplace_back(int(common), 0);
  return out;
}

}  // namespace devsim
