// The device's answer to a remote test, as the JSON object handed to the
// application. Each answer is read from a zero-filled copy of the kind's
// size, so bytes the device did not send read as zero and nothing is read
// past what arrived.
#pragma once

#include <json/json.h>

#include <cstddef>

namespace qvwrapper {

enum class RemoteTestAnswer {
  Converted,  // `out` holds the answer
  Nothing,    // no data (the request ended without an answer)
  Malformed,  // an answer that cannot be read (a PIR answer without a positive step)
};

RemoteTestAnswer ConvertRemoteTestAnswer(unsigned kind, const void* data, size_t length, Json::Value& out);

}  // namespace qvwrapper
