// Each fault command of the control interface, observed on the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>

#include "SimTestUtil.h"

using namespace devsimtest;
using Clock = std::chrono::steady_clock;

namespace {

// Measured on the steady clock, so a change of the system time during a test cannot bend the
// result.
int64_t MsSince(Clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// Members are destroyed from last to first, so both clients close before the simulator they talk
// to goes away. The login connection is kept beside the stream because the stream was opened with
// its session.
struct LegacyStream {
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<RawClient> main;
  std::unique_ptr<RawClient> stream;
};

// Any failure on the way leaves stream empty, so a test needs to assert only s.stream before it
// uses the rest. The extra text is handed to BaseConfig, for tests that need other settings.
LegacyStream OpenLegacyStream(const std::string& extra = "") {
  LegacyStream s;
  s.sim = StartSim(BaseConfig("legacy", extra));
  if (!s.sim) return s;
  uint32_t session = 0;
  s.main = LoginLegacy(*s.sim, "admin", "secret1", session);
  s.stream = std::make_unique<RawClient>(s.sim->Endpoint());
  const Reply r = s.stream->OpenLive(0, 0, session);
  if (!r.ok || r.head.AckFlag != 0) s.stream.reset();
  return s;
}

// Reads packs as they are on the wire until fn returns true; false when the
// stream ended or maxPacks went by first.
template <class Fn>
bool ScanPacks(RawClient& c, int maxPacks, Fn fn) {
  for (int i = 0; i < maxPacks; ++i) {
    PackHead h{};
    std::vector<uint8_t> data;
    // Raw packs are read here because ReceiveFrame checks them and would fail on the very packs
    // these tests look for.
    if (!c.ReceiveRawPack(h, data)) return false;
    if (fn(h, data)) return true;
  }
  return false;
}

}  // namespace

TEST(DevSimFaults, CloseNow) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto c = LoginLegacy(*sim, "admin", "secret1", session);
  ASSERT_NE(session, 0u);
  EXPECT_EQ(sim->Command("close main"), "ok closed=1");
  EXPECT_TRUE(c->WaitClosed(3000));
}

TEST(DevSimFaults, CloseMidFrame) {
  LegacyStream s = OpenLegacyStream();
  ASSERT_TRUE(s.stream);
  Frame f;
  // One whole frame first shows that the stream is running and leaves the next byte at the start
  // of a pack, which the reading by hand below relies on.
  ASSERT_TRUE(s.stream->ReceiveFrame(f));
  EXPECT_EQ(s.sim->Command("close-mid-frame"), "ok streams=1");
  // Everything up to the end of the stream, then read as packs: the last
  // frame stops short, inside a pack or with packs missing.
  std::vector<uint8_t> rest;
  uint8_t buf[65536];
  for (;;) {
    s.stream->Socket().SetRecvTimeoutMs(3000);
    const ssize_t n = recv(s.stream->Socket().Fd(), buf, sizeof buf, 0);
    // A negative count means that the 3 seconds passed or the connection broke, while 0 is the
    // orderly end wanted here.
    ASSERT_GE(n, 0) << "no end of stream";
    if (n == 0) break;
    rest.insert(rest.end(), buf, buf + n);
  }
  size_t at = 0;
  // These follow the last frame begun: pack 0 sets how many packs it should have and restarts the
  // count. A frame of 3 packs of which 2 came ends with got 2 and packNum 3, so it was cut. If no
  // bytes came at all both stay 0 and the test fails.
  uint32_t packNum = 0, got = 0;
  bool cutInsidePack = false;
  while (at < rest.size()) {
    PackHead h{};
    if (rest.size() - at < sizeof h) {
      cutInsidePack = true;
      break;
    }
    // Packs start at any offset in the buffer, so the head is copied out and not read in place.
    std::memcpy(&h, &rest[at], sizeof h);
    if (rest.size() - at < sizeof h + h.PackSize) {
      cutInsidePack = true;
      break;
    }
    if (h.PackNo == 0) {
      packNum = h.PackNum;
      got = 0;
    }
    ++got;
    at += sizeof h + h.PackSize;
  }
  EXPECT_TRUE(cutInsidePack || got < packNum) << "the stream ended on a whole frame";
}

TEST(DevSimFaults, SilentThenSpeaking) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto c = LoginLegacy(*sim, "admin", "secret1", session);
  ASSERT_NE(session, 0u);
  EXPECT_EQ(sim->Command("silent on"), "ok");
  c->Send(kMsgTypeHeartbeat, 0, {});
  EXPECT_FALSE(c->Receive(700).ok) << "a silent device does not answer";
  EXPECT_EQ(sim->Command("silent off"), "ok");
  // The sequence number tells the two heartbeats apart: had the first been queued during the
  // silence, its answer would arrive here with the older number.
  const uint32_t seq = c->Send(kMsgTypeHeartbeat, 0, {});
  const Reply r = c->Receive();
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.head.Seq, seq) << "the heartbeat sent while silent got no late answer";
}

TEST(DevSimFaults, SilentStopsTheStream) {
  LegacyStream s = OpenLegacyStream();
  ASSERT_TRUE(s.stream);
  Frame f;
  ASSERT_TRUE(s.stream->ReceiveFrame(f));
  EXPECT_EQ(s.sim->Command("silent on"), "ok");
  // Drain what was in flight; then nothing more comes.
  while (s.stream->ReceiveFrame(f, 300)) {
  }
  // The loop above ends at the first gap of 300 ms; a further 500 ms without a frame shows that
  // the stream has stopped and was not merely slow.
  EXPECT_FALSE(s.stream->ReceiveFrame(f, 500));
}

TEST(DevSimFaults, DelayedReplies) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto c = LoginLegacy(*sim, "admin", "secret1", session);
  ASSERT_NE(session, 0u);
  EXPECT_EQ(sim->Command("delay 400"), "ok");
  // The clock starts before the request is sent, so the time measured cannot be shorter than the
  // delay. There is no upper limit, as a busy machine may take longer.
  const auto t0 = Clock::now();
  const Reply r = c->Exchange(kMsgTypeHeartbeat, 0, {});
  ASSERT_TRUE(r.ok);
  EXPECT_GE(MsSince(t0), 400);
}

TEST(DevSimFaults, RefuseNextRequestOfAType) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  // The arguments are the message type, the code to answer with and, if given, how many requests
  // to refuse. Without a count it is one, so the second login below succeeds.
  EXPECT_EQ(sim->Command("refuse 31 66"), "ok");
  {
    RawClient c(sim->Endpoint());
    const Reply r = c.LoginPlain("admin", "secret1");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.head.AckFlag, 66);
  }
  uint32_t session = 0;
  auto c = LoginLegacy(*sim, "admin", "secret1", session);
  ASSERT_NE(session, 0u) << "only the next login was refused";
  EXPECT_EQ(sim->Command("refuse 32 77 2"), "ok");
  // With a count of 2 the first two heartbeats get 77 and the third is answered normally.
  for (uint16_t want : {77, 77, 0}) {
    const Reply r = c->Exchange(kMsgTypeHeartbeat, 0, {});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.head.AckFlag, want);
  }
  // The form type:sub narrows the refusal to one sub type, here the one that opens a live stream.
  EXPECT_EQ(sim->Command("refuse 71:0 65"), "ok");
  RawClient stream(sim->Endpoint());
  const Reply r = stream.OpenLive(0, 0, session);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.head.AckFlag, 65);
  EXPECT_EQ(sim->Command("refuse 71"), "error refuse <type>[:<sub>] <code> [count]");
}

TEST(DevSimFaults, MalformedPacks) {
  {
    LegacyStream s = OpenLegacyStream();
    ASSERT_TRUE(s.stream);
    EXPECT_EQ(s.sim->Command("malformed-pack packno"), "ok streams=1");
    // Packs are numbered from 0, so a number equal to PackNum is already out of range. Sound packs
    // may still come before the bad one, hence the search through up to 400.
    EXPECT_TRUE(ScanPacks(*s.stream, 400, [](const PackHead& h, const std::vector<uint8_t>&) {
      return h.PackType == 0 && h.PackNo >= h.PackNum;
    }));
  }
  {
    LegacyStream s = OpenLegacyStream();
    ASSERT_TRUE(s.stream);
    EXPECT_EQ(s.sim->Command("malformed-pack size"), "ok streams=1");
    EXPECT_TRUE(ScanPacks(*s.stream, 400, [](const PackHead& h, const std::vector<uint8_t>&) {
      return h.PackSize > 8192;
    }));
  }
  {
    LegacyStream s = OpenLegacyStream();
    ASSERT_TRUE(s.stream);
    EXPECT_EQ(s.sim->Command("malformed-pack tag"), "ok streams=1");
    // The tag stands only at the start of a frame's first pack, so later packs are passed over.
    // The size is checked before the four bytes are compared.
    EXPECT_TRUE(ScanPacks(*s.stream, 400, [](const PackHead& h, const std::vector<uint8_t>& d) {
      return h.PackNo == 0 && d.size() >= 4 && std::memcmp(d.data(), "QVFm", 4) != 0;
    }));
  }
  {  // the client's own pack check refuses such a pack
    LegacyStream s = OpenLegacyStream();
    ASSERT_TRUE(s.stream);
    s.sim->Command("malformed-pack packno");
    Frame f;
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) failed = !s.stream->ReceiveFrame(f);
    EXPECT_TRUE(failed);
  }
}

TEST(DevSimFaults, OversizeMessage) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto c = LoginLegacy(*sim, "admin", "secret1", session);
  ASSERT_NE(session, 0u);
  EXPECT_EQ(sim->Command("oversize-msg"), "ok mains=1");
  MsgHeadWrap h{};
  c->Socket().SetRecvTimeoutMs(3000);
  // Only the head is read, straight from the socket, to see the size it announces: 16777217 is 16
  // x 1024 x 1024 + 1, one byte over 16 MiB.
  ASSERT_TRUE(c->Socket().Recv(&h, sizeof h));
  EXPECT_EQ(h.MsgSize, 16777217u);
  // And a client refuses it.
  auto c2 = LoginLegacy(*sim, "admin", "secret1", session);
  // A fresh login is used because the first client read only a head and no longer stands at the
  // start of a message.
  sim->Command("oversize-msg");
  EXPECT_FALSE(c2->Receive(3000).ok);
}

TEST(DevSimFaults, BadEnvelope) {
  auto sim = StartSim(BaseConfig("srp"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto c = LoginSrp(*sim, "admin", "secret1", session);
  ASSERT_NE(session, 0u);
  // A good exchange first shows that the sealed connection works, so the failure after the command
  // comes from the fault alone.
  ASSERT_TRUE(c->Exchange(kMsgTypeHeartbeat, 0, {}).ok);
  EXPECT_EQ(sim->Command("bad-envelope"), "ok");
  c->Send(kMsgTypeHeartbeat, 0, {});
  EXPECT_FALSE(c->Receive(3000).ok) << "the sealed reply's digest must not match";
}

TEST(DevSimFaults, WrongServerProof) {
  auto sim = StartSim(BaseConfig("srp"));
  ASSERT_TRUE(sim);
  EXPECT_EQ(sim->Command("wrong-proof"), "ok");
  RawClient c(sim->Endpoint());
  c.Probe();
  c.Socket().SetCodingMode(kQVCodingPlain);
  const HandshakeResult hs = c.Handshake("admin", "secret1");
  ASSERT_TRUE(hs.proof.ok);
  // The device still accepts the login; only the client's own comparison of the proof can notice
  // the fault.
  EXPECT_EQ(hs.proof.head.AckFlag, 0);
  EXPECT_FALSE(hs.proofMatches);
  // Only the letter case differs.
  RawClient again(sim->Endpoint());
  again.Probe();
  again.Socket().SetCodingMode(kQVCodingPlain);
  EXPECT_TRUE(again.Handshake("admin", "secret1").proofMatches) << "one wrong proof only";
  // Upper-casing would leave a proof of digits and capitals unchanged, so the difference shows
  // that the wrong proof holds at least one lowercase letter.
  std::string upper = hs.deviceM2;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
  EXPECT_NE(upper, hs.deviceM2);
}

TEST(DevSimFaults, ForcedIFrameRestartsTheLoop) {
  LegacyStream s = OpenLegacyStream("[main]\ngop = 50\n");
  ASSERT_TRUE(s.stream);
  Frame f;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.stream->ReceiveFrame(f));
  EXPECT_EQ(f.head.FrameType, 'P');
  std::vector<uint8_t> body(8, 0);  // channel 0, main stream
  s.main->Send(87, 0, body);
  bool sawKey = false;
  uint32_t last = f.head.FrameNo;
  for (int i = 0; i < 40 && !sawKey; ++i) {
    ASSERT_TRUE(s.stream->ReceiveFrame(f));
    // The forced key frame must take the next number: the loop starts over, but the numbering runs
    // on without a gap.
    EXPECT_EQ(f.head.FrameNo, last + 1);
    last = f.head.FrameNo;
    sawKey = f.head.FrameType == 'I';
  }
  EXPECT_TRUE(sawKey);
  // With a key frame every 50 frames, from frame 1, the next one due by itself is frame 51. One
  // seen earlier must be the answer to the request.
  EXPECT_LT(last, 51u) << "the key frame came before the loop's own";
}

TEST(DevSimFaults, ControlCommandErrors) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  // The cases are an empty line, an unknown command, and known ones with wrong, missing or
  // unreadable arguments. None may stop the simulator, as status is asked next.
  for (const char* bad : {"", "nonsense", "silent maybe", "delay x", "malformed-pack wide", "alarm 191 9 1",
                          "report 612", "raw 191 abc", "close some", "hold-open", "hold-open 71 0", "refuse 71",
                          "ignore x:1"})
    EXPECT_EQ(sim->Command(bad).rfind("error", 0), 0u) << bad;
  EXPECT_EQ(sim->Command("status").rfind("ok mains=0 streams=0 port=", 0), 0u);
  // This must come last: the command is answered first, and then the simulator has 5 seconds to
  // stop.
  EXPECT_EQ(sim->Command("quit"), "ok");
  EXPECT_TRUE(sim->WaitStopped(5000));
}
