/*
 * Checks a registration request before it is saved. Prepare goes through the required texts, then
 * works out the wait, and on refusal names the offending key in the fault.
 */
#include "wrapper/params/network/QVPush.h"

#include <cstdint>
#include <limits>

namespace qvwrapper {

namespace {

// Keys are looked up exactly as spelled here, "deviece name" included; respelling one would refuse
// callers that send the present form.
constexpr const char* kTexts[] = {"device token", "channel id", "api key",   "secret key",
                                  "deviece name", "phone name", "phone type"};
constexpr const char* kWait = "time out";

}  // namespace

QVPush::QVPush() : FreshRecordPage(kKey) {}

bool QVPush::Prepare(const Json::Value& root, uint32_t& waitMs, ParamFault& fault) const {
  for (const char* key : kTexts) {
    // An empty string passes; only the type is tested.
    if (!root[key].isString()) {
      fault = {key, "missing or not a text"};
      return false;
    }
  }
  const Json::Value& wait = root[kWait];
  if (wait.isNull()) {
    waitMs = 0;
    return true;
  }
  if (!wait.isIntegral() || wait.asInt64() < 0 || wait.asInt64() > std::numeric_limits<int32_t>::max()) {
    fault = {kWait, "not a wait in milliseconds"};
    return false;
  }
  waitMs = uint32_t(wait.asInt64());
  return true;
}

}  // namespace qvwrapper
