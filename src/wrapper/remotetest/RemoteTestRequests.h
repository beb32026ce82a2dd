// The request of each remote test kind: the body built from the test's
// JSON (little-endian records; texts zero-filled into their fields, cut to
// the field without a NUL when they fill it; missing members read as 0 or
// the empty text) and the network call that sends it.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <vector>

namespace qvwrapper {

enum class RemoteTestCall {
  Send,        // a test with its own answer
  StartEmail,  // an e-mail test, kept as the pending one
  StopEmail,   // stops the pending e-mail test
};

struct RemoteTestRequest {
  RemoteTestCall call = RemoteTestCall::Send;
  std::vector<uint8_t> body;  // empty: the message has no body
};

enum class RemoteTestBuild {
  Ok,
  UnknownKind,    // a kind the devices do not define
  UnknownChoice,  // the JSON names no known variant of the kind
};

RemoteTestBuild BuildRemoteTestRequest(unsigned kind, const Json::Value& json, RemoteTestRequest& out);

// The year, month and day of a "yyyy-mm-dd[ time]" text: each part read as
// its leading decimal number; a part the text lacks reads as 0.
struct DateParts {
  int64_t year = 0;
  int64_t month = 0;
  int64_t day = 0;
};
DateParts ReadDateParts(const std::string& text);

}  // namespace qvwrapper
