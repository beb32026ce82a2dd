// JSON in and out of the wrapper: jsoncpp's reader and writer in their
// default settings (a missing key reads as 0, false or the empty text; the
// output is tab-indented with keys in sorted order). Receivers parse texts
// and rely on no layout.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvwrapper {

// False when the text is null or does not parse.
bool ParseJsonText(const char* text, Json::Value& out);
// The same, and the root must be an object.
bool ParseJsonObject(const char* text, Json::Value& out);
std::string WriteJsonText(const Json::Value& value);
// The compact form of jsoncpp's FastWriter, byte for byte: no white space,
// members in ascending byte order of their keys, one LF at the end. The
// parameter pages answer in it.
std::string WriteFastJsonText(const Json::Value& value);

// Members of an object read without exceptions: a missing member, a member
// of another type or a root that is no object reads as "", 0 or false.
std::string JsonMemberText(const Json::Value& object, const char* key);
int64_t JsonMemberInt(const Json::Value& object, const char* key);
// A value read as a number the same way (an element of an array, say).
int64_t JsonInt(const Json::Value& value);
bool JsonMemberBool(const Json::Value& object, const char* key);

// An answer copied into a caller's buffer with its NUL: 0, or -6 when the
// answer is empty or its length is not smaller than `size`.
int CopyAnswerToBuffer(const std::string& answer, char* buffer, size_t size);
constexpr int kQvAnswerDoesNotFit = -6;

}  // namespace qvwrapper
