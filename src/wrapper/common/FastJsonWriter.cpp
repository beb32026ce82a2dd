#include "wrapper/common/FastJsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qvwrapper {

namespace {

constexpr unsigned kReplacement = 0xFFFD;

// A character of UTF-8 at `s` (before `end`), read as jsoncpp's writer reads
// it: a lead byte is trusted for the sequence's length, a sequence cut by the
// end, too long for its value or a surrogate gives U+FFFD; `s` is left on the
// sequence's last byte.
unsigned ReadCodepoint(const char*& s, const char* end) {
  const unsigned first = static_cast<unsigned char>(*s);
  if (first < 0x80) return first;
  auto next = [&](int k) { return static_cast<unsigned>(static_cast<unsigned char>(s[k])) & 0x3F; };
  if (first < 0xE0) {
    // s stays on the lead byte, so the bytes left over are read again one at a time: a text ending
    // in E2 82 gives two U+FFFD.
    if (end - s < 2) return kReplacement;
    const unsigned c = ((first & 0x1F) << 6) | next(1);
    s += 1;
    return c < 0x80 ? kReplacement : c;
  }
  if (first < 0xF0) {
    if (end - s < 3) return kReplacement;
    const unsigned c = ((first & 0x0F) << 12) | (next(1) << 6) | next(2);
    s += 2;
    if (c >= 0xD800 && c <= 0xDFFF) return kReplacement;
    return c < 0x800 ? kReplacement : c;
  }
  if (first < 0xF8) {
    if (end - s < 4) return kReplacement;
    const unsigned c = ((first & 0x07) << 18) | (next(1) << 12) | (next(2) << 6) | next(3);
    s += 3;
    return c < 0x10000 ? kReplacement : c;
  }
  return kReplacement;
}

void AppendHex16(std::string& out, unsigned value) {
  static const char kDigits[] = "0123456789abcdef";
  const char escape[6] = {'\\', 'u', kDigits[(value >> 12) & 0xF], kDigits[(value >> 8) & 0xF],
                          kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
  out.append(escape, sizeof escape);
}

// 0x7F itself passes unescaped; bytes above it need decoding.
bool NeedsEscape(unsigned char c) { return c == '\\' || c == '"' || c < 0x20 || c > 0x7F; }

}  // namespace

void FastJsonWriter::Int(int64_t value) {
  // The longest values take 20 characters, so to_chars cannot run out of room and its error code
  // is not checked.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  m_out.append(digits, size_t(end - digits));
}

void FastJsonWriter::UInt(uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  m_out.append(digits, size_t(end - digits));
}

void FastJsonWriter::Real(double value) {
  if (!std::isfinite(value)) {
    m_out += std::isnan(value) ? "null" : value < 0 ? "-1e+9999" : "1e+9999";
    return;
  }
  // 17 significant digits bring a double back exactly. The longest form, such as
  // -1.7976931348623157e+308, has 24 characters and fits.
  char text[40];
  const int n = std::snprintf(text, sizeof text, "%.17g", value);
  bool marked = false;  // a point or an exponent: it reads as a real
  for (int i = 0; i < n; ++i) {
    if (text[i] == ',') text[i] = '.';  // a locale's decimal comma
    if (text[i] == '.' || text[i] == 'e') marked = true;
  }
  m_out.append(text, size_t(n));
  // 3.0 prints as "3" and becomes "3.0", so a reader does not take it for an integer.
  if (!marked) m_out.append(".0", 2);
}

// Scans before appending, so switching to EscapedText at a late byte leaves no half-written string
// in m_out.
void FastJsonWriter::Text(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (NeedsEscape(static_cast<unsigned char>(text[i]))) {
      EscapedText(text, length);
      return;
    }
  }
  m_out.push_back('"');
  m_out.append(text, length);
  m_out.push_back('"');
}

void FastJsonWriter::EscapedText(const char* text, size_t length) {
  m_out.push_back('"');
  const char* end = text + length;
  for (const char* c = text; c != end; ++c) {
    switch (*c) {
      case '"':
        m_out.append("\\\"", 2);
        break;
      case '\\':
        m_out.append("\\\\", 2);
        break;
      case '\b':
        m_out.append("\\b", 2);
        break;
      case '\f':
        m_out.append("\\f", 2);
        break;
      case '\n':
        m_out.append("\\n", 2);
        break;
      case '\r':
        m_out.append("\\r", 2);
        break;
      case '\t':
        m_out.append("\\t", 2);
        break;
      default: {
        // Moves c to the sequence's last byte; the loop's ++c then steps past it.
        unsigned codepoint = ReadCodepoint(c, end);
        if (codepoint < 0x20) {
          AppendHex16(m_out, codepoint);
        } else if (codepoint < 0x80) {
          m_out.push_back(static_cast<char>(codepoint));
        } else if (codepoint < 0x10000) {
          AppendHex16(m_out, codepoint);
        } else {
          // Beyond the basic plane: a surrogate pair of its 20 bits.
          codepoint -= 0x10000;
          AppendHex16(m_out, 0xD800 + ((codepoint >> 10) & 0x3FF));
          AppendHex16(m_out, 0xDC00 + (codepoint & 0x3FF));
        }
        break;
      }
    }
  }
  m_out.push_back('"');
}

void FastJsonWriter::Value(const Json::Value& value) {
  switch (value.type()) {
    case Json::nullValue:
      Null();
      return;
    case Json::intValue:
      Int(value.asLargestInt());
      return;
    case Json::uintValue:
      UInt(value.asLargestUInt());
      return;
    case Json::realValue:
      Real(value.asDouble());
      return;
    case Json::booleanValue:
      Bool(value.asBool());
      return;
    case Json::stringValue: {
      const char* begin = nullptr;
      const char* end = nullptr;
      if (value.getString(&begin, &end)) Text(begin, size_t(end - begin));
      return;
    }
    case Json::arrayValue: {
      // The members walked in place: looking each index up costs a search
      // of the value's tree per entry.
      m_out.push_back('[');
      Json::ArrayIndex next = 0;
      for (auto it = value.begin(); it != value.end(); ++it) {
        // Fills gaps in a sparse array with null so that positions hold: entries at 0 and 2 give
        // [a,null,b].
        for (const Json::ArrayIndex at = it.index(); next < at; ++next) {
          if (next > 0) m_out.push_back(',');
          Null();
        }
        if (next > 0) m_out.push_back(',');
        Value(*it);
        ++next;
      }
      m_out.push_back(']');
      return;
    }
    case Json::objectValue: {
      m_out.push_back('{');
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) m_out.push_back(',');
        first = false;
        const char* end = nullptr;
        const char* name = it.memberName(&end);
        Key(name, name != nullptr ? size_t(end - name) : 0);
        Value(*it);
      }
      m_out.push_back('}');
      return;
    }
  }
}

}  // namespace qvwrapper
