// Many live streams at once: sixteen from one device on one connection, and
// sixty-four from eight devices on eight connections. Each one arrives as
// its device sent it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PreviewTestUtil.h"

using namespace previewtest;

namespace {

constexpr uint32_t kManyPreviewsWaitMs = 30000;
// With a key frame every 10 frames, twelve frames counted from a key frame reach past the next
// one, the eleventh.
constexpr size_t kFrames = 12;

// The callbacks hold the recorder's address, so a Stream stays in one place on the heap. The guard
// is declared last and so destroyed first, which stops the preview while its recorder still
// exists.
struct Stream {
  uint32_t channel;
  uint8_t type;
  StreamRecorder recorder;
  std::unique_ptr<PreviewGuard> guard;
};

// Opens main and sub stream of every channel; returns when each has shown
// kFrames frames, stops them all and checks what arrived.
void RunAll(const std::vector<std::pair<devsim::DevSimServer*, Connection*>>& devices, uint32_t channels) {
  std::vector<std::unique_ptr<Stream>> streams;
  for (const auto& d : devices) {
    for (uint32_t ch = 0; ch < channels; ++ch) {
      for (uint8_t type = 0; type < 2; ++type) {
        auto s = std::make_unique<Stream>();
        s->channel = ch;
        s->type = type;
        s->guard = std::make_unique<PreviewGuard>(d.second->Handle(), PreviewRequest(ch, type, &s->recorder));
        ASSERT_NE(s->guard->Handle(), nullptr);
        streams.push_back(std::move(s));
      }
    }
  }
  // Every stream is waited for before the first is stopped, so all of them are open together.
  for (const auto& s : streams) ASSERT_TRUE(s->recorder.WaitForFrames(kFrames, kManyPreviewsWaitMs));
  for (const auto& s : streams) s->guard->Stop();
  // Runs on across devices and relies on the opening order of device, channel, type. With 4
  // channels the second device starts at 8, and index 13 is its channel 2, type 1.
  size_t at = 0;
  for (const auto& d : devices) {
    const uint32_t session = d.second->SessionValue();
    for (uint32_t i = 0; i < channels * 2; ++i, ++at) {
      const Stream& s = *streams[at];
      SCOPED_TRACE(testing::Message() << d.first->Endpoint().Text() << " channel " << s.channel << " type "
                                      << int(s.type));
      const auto sent = SentStreamsOf(*d.first, session, s.channel, s.type);
      // A single sent stream shows that the preview was not reopened on the way.
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_TRUE(DeliveredInOrder(s.recorder.Frames(), sent, kFrames));
    }
    // The device may notice the stops a little later, so its stream count is polled.
    EXPECT_TRUE(WaitUntil([&] { return d.first->Streams() == 0; }, kManyPreviewsWaitMs));
  }
}

}  // namespace

TEST(PreviewMany, SixteenStreamsFromOneDevice) {
  TimeScale scale(4);
  auto sim = StartSim(SimConfigText("srp", 8));
  ASSERT_TRUE(sim);
  Connection conn(*sim);
  ASSERT_TRUE(conn.LoggedIn(kManyPreviewsWaitMs));
  RunAll({{sim.get(), &conn}}, 8);
}

TEST(PreviewMany, SixtyFourStreamsFromEightDevices) {
  TimeScale scale(4);
  std::vector<std::unique_ptr<devsim::DevSimServer>> sims;
  // Declared after the simulators, so the connections are destroyed before the devices they talk
  // to.
  std::vector<std::unique_ptr<Connection>> conns;
  std::vector<std::pair<devsim::DevSimServer*, Connection*>> devices;
  for (int i = 0; i < 8; ++i) {
    // Odd devices use the legacy profile and even ones srp, each on its own loopback address.
    sims.push_back(StartSim(SimConfigText(i % 2 ? "legacy" : "srp", 4), "127.0.0." + std::to_string(2 + i)));
    ASSERT_TRUE(sims.back());
  }
  // All connections are created before any login is awaited, so the logins can overlap.
  for (auto& sim : sims) conns.push_back(std::make_unique<Connection>(*sim));
  for (size_t i = 0; i < sims.size(); ++i) {
    ASSERT_TRUE(conns[i]->LoggedIn(kManyPreviewsWaitMs));
    devices.emplace_back(sims[i].get(), conns[i].get());
  }
  // 8 devices with 4 channels and 2 types give the 64 streams.
  RunAll(devices, 4);
}
