// The device's own log as a device could answer the log query: the reply
// read into the JSON of page 160608, and a request's condition.
//
// Input: a selector byte (0 a reply {i32 count}{i32 size}{records}, 1 the
// JSON text of a request), then the bytes.
#include <cstdint>
#include <string>

#include "wrapper/JsonText.h"
#include "wrapper/params/system/DevLogRecords.h"

using qvwrapper::DevLogRecords;

namespace {

size_t gLogSink = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  ++data;
  --size;
  if (selector == 0) {
    Json::Value logArr;
    bool complete = false;
    if (DevLogRecords::ToJson(data, size, logArr, complete)) gLogSink += qvwrapper::WriteJsonText(logArr).size();
    return 0;
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  Json::Value request;
  QVNetLogCondition condition;
  if (qvwrapper::ParseJsonText(text.c_str(), request) && DevLogRecords::ConditionOf(request, condition))
    gLogSink += condition.mainType;
  return 0;
}
