// jsoncpp's own FastWriter, the reference the wrapper's answers are
// checked against byte for byte.
#pragma once

#include <json/json.h>

#include <string>

namespace wraptest {

inline std::string FastWriterText(const Json::Value& value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Json::FastWriter writer;
  return writer.write(value);
#pragma GCC diagnostic pop
}

}  // namespace wraptest
