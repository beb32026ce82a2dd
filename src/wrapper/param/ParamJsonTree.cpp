/*
 * Reads a JSON text by recursive descent into a flat vector of items whose members are chained by
 * index, with the decoded texts gathered in one string. Parse drives Value, which calls itself for
 * nested values and Text, Number and Literal for the rest; they share the cursor m_at and stop at
 * the first thing they do not take. A Node is only a tree pointer and an index, so it holds no
 * longer than the tree and its current parse. Index 0 is the null item and also the end of a
 * chain, which lets a failed lookup answer with a node like any other.
 */
#include "wrapper/param/ParamJsonTree.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace qvwrapper {

namespace {

// The bounds jsoncpp checks a real against before it takes it as a 64-bit
// integer: [-2^63, 2^63) and [0, 2^64).
constexpr double kMinInt64 = -9223372036854775808.0;
// The largest int64, 2^63 - 1, has no exact double and would round up to 2^63, so the upper bounds
// are powers of two compared with <.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// modf leaves 0 for an infinity as well, but Number lets none into the tree.
bool Whole(double d) {
  double whole;
  return std::modf(d, &whole) == 0.0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits give at most 0xFFFF, so three bytes are enough. For example 0xE9 becomes C3 A9:
// 0xC0 | 3, then 0x80 | 0x29.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp <= 0x7F) {
    out.push_back(static_cast<char>(cp));
  } else if (cp <= 0x7FF) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

void ParamJsonTree::SkipSpace() {
  while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r')) ++m_at;
}

bool ParamJsonTree::Parse(const char* text, size_t length) {
  m_items.clear();
  m_texts.clear();
  // Offsets in the tree are 32-bit; a text this large is jsoncpp's to read.
  if (length >= std::numeric_limits<uint32_t>::max() / 2) return false;
  // The null item comes first, so the value of the text lands at index 1, where Root looks for it.
  m_items.emplace_back();
  m_at = text;
  m_end = text + length;
  SkipSpace();
  if (!Value(0)) {
    // Drops the half-read items, so that Root gives the null node and not part of a value.
    m_items.resize(1);
    return false;
  }
  SkipSpace();
  if (m_at != m_end) {
    m_items.resize(1);
    return false;
  }
  return true;
}

ParamJsonTree::Node ParamJsonTree::Root() const { return Node(this, m_items.size() > 1 ? 1 : 0); }

// Does not look at what follows the word: in "truex" the x is left for the caller, which finds no
// comma, bracket or end there and fails.
bool ParamJsonTree::Literal(const char* word, size_t length) {
  if (size_t(m_end - m_at) < length || std::memcmp(m_at, word, length) != 0) return false;
  m_at += length;
  return true;
}

// A text's bytes decoded into m_texts. Escapes as JSON has them; a surrogate
// escape and a raw control character are left to jsoncpp's reader.
bool ParamJsonTree::Text(uint32_t& at, uint32_t& length) {
  if (m_at >= m_end || *m_at != '"') return false;
  ++m_at;
  // An offset and not a pointer, since m_texts may move its storage as it grows.
  at = static_cast<uint32_t>(m_texts.size());
  while (true) {
    const char* start = m_at;
    while (m_at < m_end && *m_at != '"' && *m_at != '\\' && static_cast<unsigned char>(*m_at) >= 0x20) ++m_at;
    // Plain runs are copied in one piece; only escapes go byte by byte.
    m_texts.append(start, size_t(m_at - start));
    // Without the cast, a UTF-8 byte from 0x80 up would be negative where char is signed and pass
    // for a control character.
    if (m_at >= m_end || static_cast<unsigned char>(*m_at) < 0x20) return false;
    if (*m_at == '"') {
      ++m_at;
      break;
    }
    if (++m_at >= m_end) return false;
    const char escape = *m_at++;
    switch (escape) {
      case '"':
      case '\\':
      case '/':
        m_texts.push_back(escape);
        break;
      case 'b':
        m_texts.push_back('\b');
        break;
      case 'f':
        m_texts.push_back('\f');
        break;
      case 'n':
        m_texts.push_back('\n');
        break;
      case 'r':
        m_texts.push_back('\r');
        break;
      case 't':
        m_texts.push_back('\t');
        break;
      case 'u': {
        if (m_end - m_at < 4) return false;
        unsigned cp = 0;
        for (int k = 0; k < 4; ++k) {
          const int digit = HexDigit(m_at[k]);
          if (digit < 0) return false;
          cp = cp * 16 + unsigned(digit);
        }
        m_at += 4;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        AppendUtf8(m_texts, cp);
        break;
      }
      default:
        return false;
    }
  }
  length = static_cast<uint32_t>(m_texts.size() - at);
  return true;
}

// A number of JSON's grammar, decoded as jsoncpp decodes it: a token of
// digits alone is a 64-bit integer (negative or up to 2^63 - 1 signed, up to
// 2^64 - 1 unsigned), anything else or larger a real.
bool ParamJsonTree::Number(Item& item) {
  const char* start = m_at;
  if (m_at < m_end && *m_at == '-') ++m_at;
  if (m_at >= m_end || *m_at < '0' || *m_at > '9') return false;
  // A leading zero stands alone: of 012 only the 0 is taken, and the caller then fails on the 1.
  if (*m_at == '0') {
    ++m_at;
  } else {
    while (m_at < m_end && *m_at >= '0' && *m_at <= '9') ++m_at;
  }
  bool real = false;
  if (m_at < m_end && *m_at == '.') {
    real = true;
    ++m_at;
    if (m_at >= m_end || *m_at < '0' || *m_at > '9') return false;
    while (m_at < m_end && *m_at >= '0' && *m_at <= '9') ++m_at;
  }
  if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
    real = true;
    ++m_at;
    if (m_at < m_end && (*m_at == '+' || *m_at == '-')) ++m_at;
    if (m_at >= m_end || *m_at < '0' || *m_at > '9') return false;
    while (m_at < m_end && *m_at >= '0' && *m_at <= '9') ++m_at;
  }
  if (!real) {
    const bool negative = *start == '-';
    const char* digit = negative ? start + 1 : start;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    // The limit is tested before each multiplication, so value cannot wrap. 18446744073709551615
    // still fits: at its last digit value equals the threshold 1844674407370955161 and 5 is not
    // above lastDigit. With a final 6 it becomes a real. For negative numbers the limit is 2^63,
    // with a last digit of 8.
    const uint64_t threshold = negative ? (uint64_t(1) << 63) / 10 : kMax / 10;
    const uint64_t lastDigit = negative ? (uint64_t(1) << 63) % 10 : kMax % 10;
    uint64_t value = 0;
    for (; digit < m_at; ++digit) {
      const uint64_t d = uint64_t(*digit - '0');
      if (value >= threshold && (value > threshold || digit + 1 != m_at || d > lastDigit)) {
        real = true;  // beyond 64 bits: a real, as jsoncpp reads it
        break;
      }
      value = value * 10 + d;
    }
    if (!real) {
      if (negative) {
        item.kind = Kind::Int;
        // 2^63 itself does not fit an int64_t, so the tenths are negated first:
        // -922337203685477580 * 10 - 8 gives the smallest value without overflow.
        item.number.i = -int64_t(value / 10) * 10 - int64_t(value % 10);
      } else if (value <= uint64_t(std::numeric_limits<int64_t>::max())) {
        item.kind = Kind::Int;
        item.number.i = int64_t(value);
      } else {
        item.kind = Kind::UInt;
        item.number.u = value;
      }
      return true;
    }
  }
  double d = 0;
  // from_chars ignores the locale, so the decimal point is a dot everywhere. A number such as
  // 1e400 comes back with a range error and fails the parse.
  const auto result = std::from_chars(start, m_at, d);
  if (result.ec != std::errc() || result.ptr != m_at || !std::isfinite(d)) return false;
  item.kind = Kind::Real;
  item.number.d = d;
  return true;
}

bool ParamJsonTree::Value(int depth) {
  if (depth > kMaxDepth || m_at >= m_end) return false;
  // Kept as an index, because nested calls append to m_items and may move it; a reference held
  // across them would dangle.
  const uint32_t index = static_cast<uint32_t>(m_items.size());
  m_items.emplace_back();
  switch (*m_at) {
    case '{':
    case '[': {
      const bool object = *m_at == '{';
      m_items[index].kind = object ? Kind::Object : Kind::Array;
      ++m_at;
      SkipSpace();
      if (m_at < m_end && *m_at == (object ? '}' : ']')) {
        ++m_at;
        return true;
      }
      uint32_t last = 0, count = 0;
      while (true) {
        uint32_t key = 0, keyLength = 0;
        if (object) {
          if (!Text(key, keyLength)) return false;
          SkipSpace();
          if (m_at >= m_end || *m_at != ':') return false;
          ++m_at;
          SkipSpace();
        }
        // The call below appends the member's own item before those of its children, so its index
        // is known beforehand. The key can be stored only afterwards, when that item exists.
        const uint32_t member = static_cast<uint32_t>(m_items.size());
        if (!Value(depth + 1)) return false;
        m_items[member].key = key;
        m_items[member].keyLength = keyLength;
        // No member can have index 0, so 0 means none yet. For the text [5,6] the array is item 1
        // with first = 2, item 2 has next = 3, and item 3 keeps next = 0.
        if (last == 0) {
          m_items[index].first = member;
        } else {
          m_items[last].next = member;
        }
        last = member;
        ++count;
        SkipSpace();
        if (m_at >= m_end) return false;
        // A comma must be followed by another member: in [1,] the next round meets the bracket,
        // which Number refuses.
        if (*m_at == ',') {
          ++m_at;
          SkipSpace();
          continue;
        }
        if (*m_at != (object ? '}' : ']')) return false;
        ++m_at;
        break;
      }
      m_items[index].count = count;
      return true;
    }
    case '"': {
      uint32_t at = 0, length = 0;
      if (!Text(at, length)) return false;
      m_items[index].kind = Kind::Text;
      m_items[index].text = at;
      m_items[index].textLength = length;
      return true;
    }
    case 't':
      m_items[index].kind = Kind::Bool;
      m_items[index].flag = true;
      return Literal("true", 4);
    case 'f':
      m_items[index].kind = Kind::Bool;
      return Literal("false", 5);
    case 'n':
      // A new item is null already, so a member written as null looks the same as a missing one.
      return Literal("null", 4);
    default:
      return Number(m_items[index]);
  }
}

bool ParamJsonTree::Node::isInt64() const {
  const Item& it = item();
  switch (it.kind) {
    case Kind::Int:
      return true;
    case Kind::Real:
      // 1e3 and 3.0 count as integers here, 2.5 does not.
      return it.number.d >= kMinInt64 && it.number.d < kTwoTo63 && Whole(it.number.d);
    default:
      return false;  // an unsigned node is above 2^63 - 1
  }
}

bool ParamJsonTree::Node::isUInt64() const {
  const Item& it = item();
  switch (it.kind) {
    case Kind::Int:
      return it.number.i >= 0;
    case Kind::UInt:
      return true;
    case Kind::Real:
      return it.number.d >= 0 && it.number.d < kTwoTo64 && Whole(it.number.d);
    default:
      return false;
  }
}

// Covers both 64-bit ranges together, so a true answer does not tell whether asInt64 or asUInt64
// fits the value.
bool ParamJsonTree::Node::isIntegral() const {
  const Item& it = item();
  switch (it.kind) {
    case Kind::Int:
    case Kind::UInt:
      return true;
    case Kind::Real:
      return it.number.d >= kMinInt64 && it.number.d < kTwoTo64 && Whole(it.number.d);
    default:
      return false;
  }
}

bool ParamJsonTree::Node::isDouble() const {
  const Kind k = item().kind;
  return k == Kind::Int || k == Kind::UInt || k == Kind::Real;
}

// A real is cut toward zero. It must lie in the int64_t range, which isInt64 checks, as C++ leaves
// the conversion undefined outside it.
int64_t ParamJsonTree::Node::asInt64() const {
  const Item& it = item();
  switch (it.kind) {
    case Kind::Int:
      return it.number.i;
    case Kind::UInt:
      return int64_t(it.number.u);
    case Kind::Real:
      return int64_t(it.number.d);
    case Kind::Bool:
      return it.flag ? 1 : 0;
    default:
      return 0;
  }
}

uint64_t ParamJsonTree::Node::asUInt64() const {
  // An unsigned node's bits go through the signed value unchanged; a real
  // from 2^63 up does not.
  const Item& it = item();
  return it.kind == Kind::Real ? uint64_t(it.number.d) : uint64_t(asInt64());
}

double ParamJsonTree::Node::asDouble() const {
  const Item& it = item();
  switch (it.kind) {
    case Kind::Int:
      return double(it.number.i);
    case Kind::UInt:
      return double(it.number.u);
    case Kind::Real:
      return it.number.d;
    case Kind::Bool:
      return it.flag ? 1.0 : 0.0;
    default:
      return 0.0;
  }
}

std::string ParamJsonTree::Node::asString() const {
  const Item& it = item();
  if (it.kind != Kind::Text) return {};
  return m_tree->m_texts.substr(it.text, it.textLength);
}

uint32_t ParamJsonTree::Node::size() const {
  const Item& it = item();
  return it.kind == Kind::Array || it.kind == Kind::Object ? it.count : 0;
}

// Follows the chain from the first entry, so the cost grows with the index; a pass over a long
// array belongs to the iterator.
ParamJsonTree::Node ParamJsonTree::Node::operator[](uint32_t index) const {
  const Item& it = item();
  if (it.kind != Kind::Array || index >= it.count) return Node(m_tree, 0);
  uint32_t at = it.first;
  for (uint32_t i = 0; i < index; ++i) at = m_tree->m_items[at].next;
  return Node(m_tree, at);
}

ParamJsonTree::Node ParamJsonTree::Node::Member(const char* key, size_t length) const {
  const Item& it = item();
  if (it.kind != Kind::Object) return Node(m_tree, 0);
  const char* texts = m_tree->m_texts.data();
  uint32_t found = 0;  // the last of repeated keys counts
  // Runs through the whole chain even after a match: for {"a":1,"a":2} found ends at the item of
  // 2.
  for (uint32_t at = it.first; at != 0; at = m_tree->m_items[at].next) {
    const Item& member = m_tree->m_items[at];
    if (member.keyLength == length && std::memcmp(texts + member.key, key, length) == 0) found = at;
  }
  return Node(m_tree, found);
}

ParamJsonTree::Node ParamJsonTree::Node::operator[](const char* key) const { return Member(key, std::strlen(key)); }

ParamJsonTree::Node ParamJsonTree::Node::operator[](const std::string& key) const {
  return Member(key.data(), key.size());
}

// An empty container has first = 0, so it and a scalar start equal to end() and a loop over them
// does nothing.
ParamJsonTree::Iterator ParamJsonTree::Node::begin() const {
  const Item& it = item();
  return Iterator(m_tree, it.kind == Kind::Array || it.kind == Kind::Object ? it.first : 0, 0);
}

ParamJsonTree::Iterator ParamJsonTree::Node::end() const { return Iterator(m_tree, 0, 0); }

}  // namespace qvwrapper
