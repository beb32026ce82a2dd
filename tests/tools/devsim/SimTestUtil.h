// Helpers shared by the simulator's tests: a configuration, logged-in raw
// clients, and the frame and picture checks (StartSim is in SimStart.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RawClient.h"
#include "SimStart.h"
#include "TestDecoder.h"
#include "devsim/DevSimServer.h"

namespace devsimtest {

// Four channels, quick streams (50 fps, GOP 10, loop of 20 pictures), an
// administrator and a viewer limited to channels 0 and 1.
std::string BaseConfig(const std::string& profile, const std::string& extra = "");

// Logs in through the SRP path on a fresh main connection; the session value
// (0 on failure) goes to session.
std::unique_ptr<RawClient> LoginSrp(const devsim::DevSimServer& sim, const std::string& user,
                                    const std::string& password, uint32_t& session);
std::unique_ptr<RawClient> LoginLegacy(const devsim::DevSimServer& sim, const std::string& user,
                                       const std::string& password, uint32_t& session);
// A session socket with its own handshake (SRP) and the open message.
std::unique_ptr<RawClient> OpenStreamSrp(const devsim::DevSimServer& sim, const std::string& user,
                                         const std::string& password, uint32_t session, uint32_t channel,
                                         uint8_t streamType, uint16_t& ack);

struct StreamCheck {
  std::vector<Frame> frames;
  std::vector<DecodedPicture> pictures;
};
// Receives count video frames (audio frames are skipped) and decodes them.
::testing::AssertionResult ReceiveAndDecode(RawClient& stream, size_t count, bool h265, StreamCheck& out);
// Frame numbers from 1, channel bits, key frames every gop (and "V" frames
// referring back to them every v_interval), 4-byte start codes,
// and each decoded picture showing the channel, its colour and counters
// that follow on from one another modulo the loop length.
::testing::AssertionResult CheckStream(const StreamCheck& s, uint32_t channel, const devsim::StreamProfile& p,
                                       devsim::Rgb colour, uint32_t loopFrames);

}  // namespace devsimtest
