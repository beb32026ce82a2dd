/*
 * Wraps jsoncpp's reader and writer for the texts of the JSON channel; the reader's error text is
 * dropped and only false remains.
 */
#include "devsim/DevSimJsonText.h"

#include <memory>

namespace devsim {

bool ParseJsonObject(const std::string& text, Json::Value& out) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), &out, &errors) && out.isObject();
}

std::string CompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  // An empty indentation puts the value on one line.
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

}  // namespace devsim
