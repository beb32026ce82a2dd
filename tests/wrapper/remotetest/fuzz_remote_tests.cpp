// What the remote tests and PTZ commands read from outside: a device's
// answer to a remote test of any kind turned into its JSON, the JSON of a
// remote test request built into its body, and the JSON of a PTZ command.
//
// Input: a selector byte (0 answer, 1 request, 2 PTZ command, 3 lens
// command); for answers and requests a little-endian 16-bit kind; then the
// answer bytes or the text.
#include <cstdint>
#include <string>

#include "wrapper/JsonText.h"
#include "wrapper/device/PtzCommand.h"
#include "wrapper/remotetest/RemoteTestAnswers.h"
#include "wrapper/remotetest/RemoteTestRequests.h"

using namespace qvwrapper;

namespace {

size_t gSink = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t selector = data[0] % 4;
  if (selector >= 2) {
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    PtzCommand command;
    if (ParsePtzCommand(text.c_str(), selector == 2 ? PtzFamily::Classic : PtzFamily::Lens, command) == PtzParse::Ok)
      gSink += command.code + command.words[0];
    return 0;
  }
  if (size < 3) return 0;
  const unsigned kind = data[1] | (unsigned(data[2]) << 8);
  const uint8_t* rest = data + 3;
  const size_t restSize = size - 3;
  if (selector == 0) {
    Json::Value answer;
    if (ConvertRemoteTestAnswer(kind, rest, restSize, answer) == RemoteTestAnswer::Converted)
      gSink += WriteJsonText(answer).size();
    return 0;
  }
  const std::string text(reinterpret_cast<const char*>(rest), restSize);
  Json::Value request;
  if (!ParseJsonText(text.c_str(), request)) return 0;
  RemoteTestRequest built;
  if (BuildRemoteTestRequest(kind, request, built) == RemoteTestBuild::Ok) gSink += built.body.size();
  return 0;
}
