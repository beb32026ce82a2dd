#include "wrapper/JsonText.h"

#include <cstring>
#include <exception>
#include <memory>

#include "wrapper/common/FastJsonWriter.h"

namespace qvwrapper {

bool ParseJsonText(const char* text, Json::Value& out) {
  if (text == nullptr) return false;
  static const Json::CharReaderBuilder kBuilder;
  const std::unique_ptr<Json::CharReader> reader(kBuilder.newCharReader());
  std::string errors;
  out = Json::Value();
  // jsoncpp throws on a text nested deeper than its stack limit (1000): an
  // outside text must not end the program, it simply does not parse.
  try {
    return reader->parse(text, text + std::strlen(text), &out, &errors);
  } catch (const std::exception&) {
    out = Json::Value();
    return false;
  }
}

std::string WriteJsonText(const Json::Value& value) {
  static const Json::StreamWriterBuilder kBuilder;
  return Json::writeString(kBuilder, value);
}

std::string WriteFastJsonText(const Json::Value& value) {
  // The bytes of jsoncpp's FastWriter, which the device pages have always
  // answered with, written by walking the value once: FastWriter copies
  // every key of an object and searches the value's tree again for each
  // member and each array entry, which made it most of a large page's
  // answer time.
  std::string text;
  FastJsonWriter writer(text);
  writer.Value(value);
  text.push_back('\n');
  return text;
}

int CopyAnswerToBuffer(const std::string& answer, char* buffer, size_t size) {
  if (answer.empty() || buffer == nullptr || answer.size() >= size) return kQvAnswerDoesNotFit;
  std::memcpy(buffer, answer.c_str(), answer.size() + 1);
  return 0;
}

bool ParseJsonObject(const char* text, Json::Value& out) { return ParseJsonText(text, out) && out.isObject(); }

namespace {

const Json::Value* FindMember(const Json::Value& object, const char* key) {
  if (!object.isObject()) return nullptr;
  return object.find(key, key + std::strlen(key));
}

}  // namespace

std::string JsonMemberText(const Json::Value& object, const char* key) {
  const Json::Value* v = FindMember(object, key);
  if (v == nullptr || !v->isConvertibleTo(Json::stringValue)) return {};
  return v->asString();
}

int64_t JsonInt(const Json::Value& v) {
  if (v.isInt64()) return v.asInt64();
  if (v.isUInt64()) return INT64_MAX;  // above every range a caller checks
  if (v.isBool()) return v.asBool() ? 1 : 0;
  if (v.isDouble() && v.isConvertibleTo(Json::intValue)) return v.asInt64();
  return 0;
}

int64_t JsonMemberInt(const Json::Value& object, const char* key) {
  const Json::Value* v = FindMember(object, key);
  return v != nullptr ? JsonInt(*v) : 0;
}

bool JsonMemberBool(const Json::Value& object, const char* key) {
  const Json::Value* v = FindMember(object, key);
  if (v == nullptr || !v->isConvertibleTo(Json::booleanValue)) return false;
  return v->asBool();
}

}  // namespace qvwrapper
