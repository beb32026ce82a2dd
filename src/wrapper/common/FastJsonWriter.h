// Text in the compact form of jsoncpp's FastWriter, byte for byte, appended
// to a string: either a whole Json::Value or piece by piece, so that a
// caller holding its data in another form (a device block and its layout)
// writes the same answer without building a Json::Value first.
//
// The form: no white space, members in ascending byte order of their keys,
// integers in decimal, reals as "%.17g" with ".0" added where the text
// reads as an integer (not finite: null, -1e+9999, 1e+9999), texts quoted
// with '"', '\\' and the control characters escaped and every character
// above ASCII given as \u escapes (UTF-8 read as jsoncpp reads it, a
// malformed sequence as U+FFFD).
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvwrapper {

class FastJsonWriter {
 public:
  explicit FastJsonWriter(std::string& out) : m_out(out) {}

  // A whole value, members in the order the value keeps them (the
  // writer's order); a missing entry of an array is null.
  void Value(const Json::Value& value);

  void Null() { m_out.append("null", 4); }
  void Bool(bool value) { value ? m_out.append("true", 4) : m_out.append("false", 5); }
  void Int(int64_t value);
  void UInt(uint64_t value);
  void Real(double value);
  void Text(const char* text, size_t length);
  void Text(const std::string& text) { Text(text.data(), text.size()); }
  // A member's key and its colon; the caller gives members in key order.
  void Key(const char* key, size_t length) {
    Text(key, length);
    m_out.push_back(':');
  }
  void Char(char c) { m_out.push_back(c); }

 private:
  void EscapedText(const char* text, size_t length);

  std::string& m_out;
};

}  // namespace qvwrapper
