// The device information block and the reports that follow it, as a device
// could send them: the login response is built from the block, then each
// report goes through the named reports and the channel summaries.
//
// Input: u16 length of the block (cut to 1232), the block, then reports,
// each u16 subtype, u16 length, that many payload bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "wrapper/JsonText.h"
#include "wrapper/device/LoginResponse.h"
#include "wrapper/report/ReportState.h"

using namespace qvwrapper;

namespace {

uint16_t TakeU16(const uint8_t*& p, size_t& left) {
  if (left < 2) {
    left = 0;
    return 0;
  }
  const uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
  p += 2;
  left -= 2;
  return v;
}

size_t gSink = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* p = data;
  size_t left = size;
  const size_t blockBytes = std::min<size_t>({TakeU16(p, left), left, kDevInfoBytes});
  ReportState state;
  state.ClearForAcceptedLogin();
  if (blockBytes != 0) std::memcpy(state.DevInfo().data(), p, blockBytes);
  p += blockBytes;
  left -= blockBytes;
  gSink += WriteJsonText(LoginResponseJson(state.DevInfo())).size();
  state.PrepareAfterDevInfo();
  gSink += state.LoginChannelStatus().json.size();
  while (left >= 4) {
    const uint16_t subtype = TakeU16(p, left);
    const size_t length = std::min<size_t>(TakeU16(p, left), left);
    ReportOutcome out;
    state.OnReport(subtype, length != 0 ? p : nullptr, static_cast<uint32_t>(length), out);
    for (const WrapperMessage& m : out.messages) gSink += m.json.size();
    p += length;
    left -= length;
  }
  for (uint32_t channel = 0; channel < 260; channel += 37) gSink += state.ChannelStatus(channel)[36];
  return 0;
}
