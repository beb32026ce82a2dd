// Conformance of the simulator with what the client sends and accepts, seen
// through a raw client (framing from the message library, its own SRP math
// and frame reassembly) and libavcodec as the reference decoder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "SimTestUtil.h"
#include "devsim/DevInfoBlock.h"
#include "sdk/base/ByteOrder.h"

using namespace devsimtest;

namespace {

std::string TextAt(const std::vector<uint8_t>& b, size_t at) {
  return std::string(reinterpret_cast<const char*>(&b[at]));
}

}  // namespace

TEST(DevSimConformance, SrpLoginCarriesDeviceInformation) {
  auto sim = StartSim(BaseConfig("srp"));
  ASSERT_TRUE(sim);
  RawClient c(sim->Endpoint());
  ASSERT_TRUE(c.Connected());

  const Reply probe = c.Probe();
  ASSERT_TRUE(probe.ok);
  EXPECT_EQ(probe.head.AckFlag, kAckSrpRequired);
  c.Socket().SetCodingMode(kQVCodingPlain);
  const HandshakeResult hs = c.Handshake("admin", "secret1");
  ASSERT_TRUE(hs.hello.ok && hs.proof.ok);
  EXPECT_EQ(hs.hello.head.AckFlag, 0);
  EXPECT_EQ(hs.proof.head.AckFlag, 0);
  ASSERT_TRUE(hs.proofMatches) << "device proof " << hs.deviceM2;

  const Reply login = c.Exchange(kMsgTypeUserLogin, 0, LoginBody("admin", "secret1"));
  ASSERT_TRUE(login.ok);
  ASSERT_EQ(login.head.AckFlag, 0);
  const std::vector<uint8_t>& d = login.body;
  ASSERT_EQ(d.size(), devsim::kDevInfoBytes);
  EXPECT_EQ(LeU16(d.data() + 6), 0x5156);
  EXPECT_EQ(d[5] & 0x0F, 6);                 // device type
  EXPECT_NE(LeU32(d.data() + 160), 0u);                // session value
  EXPECT_EQ(d[166], 4);                      // channels
  EXPECT_EQ(TextAt(d, 44), "Conformance");
  EXPECT_EQ(TextAt(d, 80), "02:11:22:33:44:55");
  EXPECT_EQ(TextAt(d, 248), "SIM0042");
  EXPECT_EQ(LeU32(d.data() + 120), 0xFFFFFFFFu);
  EXPECT_EQ(LeU32(d.data() + 124), 0xFu);              // preview rights: all four channels
  EXPECT_EQ(d[140], 1);
  EXPECT_EQ(d[173], 1);                      // administrator
  EXPECT_EQ(d[247] & 0x04, 0x04);            // long alarm records
  EXPECT_EQ(LeU16(d.data() + 182), 0);                 // no trailing block

  // The heartbeat travels in the envelope too.
  const uint32_t seq = c.Send(kMsgTypeHeartbeat, 0, {});
  const Reply hb = c.Receive();
  ASSERT_TRUE(hb.ok);
  EXPECT_EQ(hb.head.MsgType, kMsgTypeHeartbeat);
  EXPECT_EQ(hb.head.Seq, seq);

  // The log saw the probe with its capability block, the handshake and the
  // sealed login, without the password.
  const auto log = sim->Log().Snapshot();
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[0].head.MsgType, kMsgTypeUserLogin);
  EXPECT_EQ(log[0].head.MsgSize, 80u + kCapabilityBlockBytes);
  EXPECT_FALSE(log[0].enveloped);
  EXPECT_EQ(log[1].head.MsgSubType, kMsgSubTypeClientHello);
  EXPECT_EQ(log[2].head.MsgSubType, kMsgSubTypeClientProof);
  EXPECT_EQ(log[3].head.MsgType, kMsgTypeUserLogin);
  EXPECT_TRUE(log[3].enveloped);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(log[3].body.data())), "admin");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(log[3].body.data() + 36)), "*******");
  EXPECT_EQ(log[4].head.MsgType, kMsgTypeHeartbeat);
  EXPECT_TRUE(log[4].enveloped);
}

TEST(DevSimConformance, SrpRefusalsAtEachStep) {
  auto sim = StartSim(BaseConfig("srp", "[user locked]\npassword = pw\ndisabled = 1\n"));
  ASSERT_TRUE(sim);
  {  // unknown account: the hello is refused with 11
    RawClient c(sim->Endpoint());
    c.Probe();
    c.Socket().SetCodingMode(kQVCodingPlain);
    const HandshakeResult hs = c.Handshake("nobody", "x");
    ASSERT_TRUE(hs.hello.ok);
    EXPECT_EQ(hs.hello.head.AckFlag, kAckNoUserName);
  }
  {  // wrong password: the proof is refused with 12
    RawClient c(sim->Endpoint());
    c.Probe();
    c.Socket().SetCodingMode(kQVCodingPlain);
    const HandshakeResult hs = c.Handshake("admin", "wrong");
    ASSERT_TRUE(hs.proof.ok);
    EXPECT_EQ(hs.proof.head.AckFlag, kAckPasswordError);
  }
  {  // a plain login with real credentials is never accepted
    RawClient c(sim->Endpoint());
    const Reply r = c.LoginPlain("admin", "secret1");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.head.AckFlag, kAckSrpRequired);
  }
  {  // an account refusal arrives in the envelope, after the handshake
    RawClient c(sim->Endpoint());
    const Reply r = c.LoginSrp("locked", "pw");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.head.AckFlag, 14);
  }
  EXPECT_EQ(sim->MainConnections(), 0u);
}

TEST(DevSimConformance, LegacyLoginPlainAndScrambled) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  {  // the probe's empty user name is unknown: the client falls back to a plain login
    RawClient c(sim->Endpoint());
    const Reply r = c.Probe();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.head.AckFlag, kAckNoUserName);
  }
  {
    RawClient c(sim->Endpoint());
    const Reply r = c.LoginPlain("viewer", "view2");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.head.AckFlag, 0);
    EXPECT_EQ(LeU16(r.body.data() + 6), 0x5156);
    EXPECT_EQ(LeU32(r.body.data() + 124), 0x3u);  // preview of channels 0 and 1 only
    EXPECT_EQ(r.body[173], 0);
  }
  {  // scrambled messages are answered scrambled
    RawClient c(sim->Endpoint());
    const Reply r = c.LoginPlain("admin", "secret1", kCodingScrambled);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.head.AckFlag, 0);
    EXPECT_EQ(r.head.Coding(), kCodingScrambled);
    EXPECT_EQ(LeU16(r.body.data() + 6), 0x5156);
    const Reply hb = c.Exchange(kMsgTypeHeartbeat, 0, {}, kCodingScrambled);
    ASSERT_TRUE(hb.ok);
    EXPECT_EQ(hb.head.MsgType, kMsgTypeHeartbeat);
    EXPECT_EQ(hb.head.Coding(), kCodingScrambled);
  }
  {  // the hashed login body (sub-type 621)
    RawClient c(sim->Endpoint());
    std::vector<uint8_t> body(520, 0);
    std::string nameHash = Sha256UpperHex("admin"), pwHash = Sha256UpperHex("secret1");
    for (char& ch : nameHash) ch = static_cast<char>(std::tolower(ch));
    for (char& ch : pwHash) ch = static_cast<char>(std::tolower(ch));
    std::memcpy(body.data(), nameHash.data(), 64);
    std::memcpy(body.data() + 256, pwHash.data(), 64);
    const Reply r = c.Exchange(kMsgTypeUserLogin, 621, body);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.head.AckFlag, 0);
  }
  {  // legacy devices know no handshake
    RawClient c(sim->Endpoint());
    const HandshakeResult hs = c.Handshake("admin", "secret1");
    ASSERT_TRUE(hs.hello.ok);
    EXPECT_NE(hs.hello.head.AckFlag, 0);
  }
}

TEST(DevSimConformance, AccountRefusalCodes) {
  const std::string extra =
      "[user off]\npassword = a\ndisabled = 1\n"
      "[user remote]\npassword = b\nremote_login = 0\n"
      "[user filtered]\npassword = c\nrefuse = 13\n"
      "[user forbidden]\npassword = d\nrefuse = 18\n"
      "[login]\nmax_users = 1\nforbid_times = 7\n";
  auto sim = StartSim(BaseConfig("legacy", extra));
  ASSERT_TRUE(sim);
  struct Case {
    const char* user;
    const char* password;
    uint16_t ack;
  } cases[] = {
      {"admin", "nope", 12}, {"ghost", "x", 11}, {"off", "a", 14}, {"remote", "b", 50}, {"filtered", "c", 13},
  };
  for (const Case& k : cases) {
    RawClient c(sim->Endpoint());
    const Reply r = c.LoginPlain(k.user, k.password);
    ASSERT_TRUE(r.ok) << k.user;
    EXPECT_EQ(r.head.AckFlag, k.ack) << k.user;
    EXPECT_TRUE(c.WaitClosed(3000)) << k.user << ": a refused login is closed";
  }
  {
    RawClient c(sim->Endpoint());
    const Reply r = c.LoginPlain("forbidden", "d");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.head.AckFlag, 18);
    ASSERT_EQ(r.body.size(), 8u);
    EXPECT_EQ(LeU32(r.body.data() + 4), 7u);
  }
  // One user at most: the second login is refused with 66 until the first ends.
  uint32_t s1 = 0, s2 = 0;
  auto first = LoginLegacy(*sim, "admin", "secret1", s1);
  ASSERT_NE(s1, 0u);
  {
    RawClient c(sim->Endpoint());
    const Reply r = c.LoginPlain("viewer", "view2");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.head.AckFlag, 66);
  }
  first.reset();
  for (int i = 0; i < 100 && sim->MainConnections() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto second = LoginLegacy(*sim, "viewer", "view2", s2);
  EXPECT_NE(s2, 0u);
  EXPECT_NE(s1, s2);
}

TEST(DevSimConformance, SessionRouterChecksSessionAndHandshake) {
  auto sim = StartSim(BaseConfig("srp", "[media]\nmax_streams = 1\n"));
  ASSERT_TRUE(sim);
  uint32_t session = 0, viewerSession = 0;
  auto main = LoginSrp(*sim, "admin", "secret1", session);
  auto viewer = LoginSrp(*sim, "viewer", "view2", viewerSession);
  ASSERT_NE(session, 0u);
  ASSERT_NE(viewerSession, 0u);
  uint16_t ack = 0;
  OpenStreamSrp(*sim, "admin", "secret1", session + 1, 0, 0, ack);
  EXPECT_EQ(ack, 408) << "unknown session value";
  {
    RawClient plain(sim->Endpoint());
    const Reply r = plain.OpenLive(0, 0, session);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.head.AckFlag, 408) << "no handshake on a connection that used one";
  }
  OpenStreamSrp(*sim, "viewer", "view2", session, 0, 0, ack);
  EXPECT_EQ(ack, 408) << "another account's session";
  OpenStreamSrp(*sim, "viewer", "view2", viewerSession, 2, 0, ack);
  EXPECT_EQ(ack, 50) << "no preview right on channel 2";
  OpenStreamSrp(*sim, "admin", "secret1", session, 9, 0, ack);
  EXPECT_EQ(ack, 1) << "no channel 9";
  auto stream = OpenStreamSrp(*sim, "admin", "secret1", session, 1, 1, ack);
  EXPECT_EQ(ack, 0);
  OpenStreamSrp(*sim, "viewer", "view2", viewerSession, 0, 0, ack);
  EXPECT_EQ(ack, 65) << "stream limit";
  Frame f;
  ASSERT_TRUE(stream->ReceiveFrame(f));
  // Ending the login ends its streams.
  main.reset();
  EXPECT_TRUE(stream->WaitClosed(3000));
}

TEST(DevSimConformance, LiveStreamsShowChannelColourAndCounters) {
  const std::string extra = "[channel 3]\nmain.codec = h265\n";
  auto sim = StartSim(BaseConfig("srp", extra));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto main = LoginSrp(*sim, "admin", "secret1", session);
  ASSERT_NE(session, 0u);
  const devsim::DevSimConfig& cfg = sim->Config();
  struct Case {
    uint32_t channel;
    uint8_t type;
  } cases[] = {{2, 0}, {1, 1}, {3, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE("channel " + std::to_string(k.channel) + " stream " + std::to_string(k.type));
    uint16_t ack = 0;
    auto stream = OpenStreamSrp(*sim, "admin", "secret1", session, k.channel, k.type, ack);
    ASSERT_EQ(ack, 0);
    const devsim::StreamProfile& p = k.type == 0 ? cfg.channels[k.channel].main : cfg.channels[k.channel].sub;
    StreamCheck s;
    ASSERT_TRUE(ReceiveAndDecode(*stream, 25, p.codec == devsim::VideoCodec::H265, s));
    EXPECT_TRUE(CheckStream(s, k.channel, p, cfg.channels[k.channel].colour, p.gop * cfg.loopGops));
    // A CIF key frame needs several 1400-byte packs.
    EXPECT_GT(s.frames[0].packs, 1u);
  }
  // Closing a stream's socket ends it on the device.
  for (int i = 0; i < 150 && sim->Streams() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(sim->Streams(), 0u);
}

TEST(DevSimConformance, LegacyStreamInBigPacksWithSound) {
  auto sim = StartSim(BaseConfig("legacy", "[media]\npack_bytes = 8192\naudio = g711a\n"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto main = LoginLegacy(*sim, "admin", "secret1", session);
  ASSERT_NE(session, 0u);
  RawClient stream(sim->Endpoint());
  const Reply r = stream.OpenLive(1, 0, session);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.head.AckFlag, 0);

  // Packs of the 8192 class, marked in byte 0.
  PackHead ph{};
  std::vector<uint8_t> data;
  ASSERT_TRUE(stream.ReceiveRawPack(ph, data));
  EXPECT_EQ(ph.CodingExt & kCodingMask, 1);
  EXPECT_EQ(ph.PackNo, 0);
  QVFrameHead first{};
  std::memcpy(&first, data.data(), sizeof first);
  EXPECT_EQ(ph.PackNum, (first.FrameSize + 40 + 8191) / 8192);
  for (uint16_t i = 1; i < ph.PackNum; ++i) ASSERT_TRUE(stream.ReceiveRawPack(ph, data));

  // Sound: 40 ms G.711 A-law frames of two prefixed packets; the tone of
  // channel 1 is 400 Hz, checked with libavcodec's decoder.
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PCM_ALAW);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->sample_rate = 8000;
  av_channel_layout_default(&ctx->ch_layout, 1);
  ASSERT_EQ(avcodec_open2(ctx, codec, nullptr), 0);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frm = av_frame_alloc();
  std::vector<int16_t> pcm;
  uint32_t lastAudioNo = 0;
  for (int frames = 0; frames < 200 && pcm.size() < 8000; ++frames) {
    Frame f;
    ASSERT_TRUE(stream.ReceiveFrame(f));
    if (f.head.FrameType != 'A') continue;
    EXPECT_EQ(f.head.EncodeType, 1);
    EXPECT_EQ(f.head.AudioHead.SampleRate, 8000u);
    EXPECT_EQ(f.head.AudioHead.PackLen, 164);
    ASSERT_EQ(f.head.FrameSize, 328u);
    EXPECT_EQ(f.head.FrameNo, lastAudioNo + 1);
    lastAudioNo = f.head.FrameNo;
    for (size_t p = 0; p < 2; ++p) {
      const uint8_t* packet = f.payload.data() + 164 * p;
      ASSERT_EQ(std::memcmp(packet, "\x00\x01\x50\x00", 4), 0);
      av_new_packet(pkt, 160);
      std::memcpy(pkt->data, packet + 4, 160);
      ASSERT_EQ(avcodec_send_packet(ctx, pkt), 0);
      av_packet_unref(pkt);
      while (avcodec_receive_frame(ctx, frm) == 0) {
        const auto* s = reinterpret_cast<const int16_t*>(frm->data[0]);
        pcm.insert(pcm.end(), s, s + frm->nb_samples);
        av_frame_unref(frm);
      }
    }
  }
  av_frame_free(&frm);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  ASSERT_GE(pcm.size(), 8000u);
  int crossings = 0;
  for (size_t i = 1; i < 8000; ++i) crossings += (pcm[i - 1] < 0) != (pcm[i] < 0);
  EXPECT_NEAR(crossings / 2.0, 400.0, 10.0);  // one second of samples
}

TEST(DevSimConformance, StatusRequestsAndPushedAlarms) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto c = LoginLegacy(*sim, "admin", "secret1", session);  // login flags subscribe to alarms
  ASSERT_NE(session, 0u);

  EXPECT_EQ(sim->Command("alarm 191 2 1"), "ok mains=1");
  Reply a = c->Receive();
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.head.MsgType, 891);
  EXPECT_EQ(a.head.MsgSubType, 191);
  ASSERT_EQ(a.body.size(), 616u);
  EXPECT_EQ(LeU32(a.body.data()), 1u << 2);  // channel mask
  EXPECT_EQ(LeU32(a.body.data() + 4), 1u << 2);  // state bits

  c->Send(890, 610, {});
  Reply all = c->Receive();
  ASSERT_TRUE(all.ok);
  EXPECT_EQ(all.head.MsgType, 890);
  EXPECT_EQ(all.head.MsgSubType, 610);
  ASSERT_EQ(all.body.size(), 2220u);
  EXPECT_EQ(LeU32(all.body.data() + 20), 1u << 2);  // motion status

  c->Send(890, 611, {});
  Reply chn = c->Receive();
  ASSERT_TRUE(chn.ok);
  ASSERT_EQ(chn.body.size(), 312u * 4);
  for (int ch = 0; ch < 4; ++ch) {
    EXPECT_EQ(LeU32(chn.body.data() + 312 * ch), 312u);
    EXPECT_EQ(chn.body[312 * ch + 36], 2) << "online";
    EXPECT_EQ(TextAt(chn.body, 312 * ch + 16), "CH" + std::to_string(ch + 1));
  }

  // Unsubscribed connections get no alarms, but still their status replies.
  c->Send(896, 198, {});
  ASSERT_TRUE(c->Exchange(kMsgTypeHeartbeat, 0, {}).ok);  // requests are served in order
  EXPECT_EQ(sim->Command("alarm 192 0 1"), "ok mains=0");
  EXPECT_EQ(sim->Command("report 610"), "ok mains=1");
  Reply pushed = c->Receive();
  ASSERT_TRUE(pushed.ok);
  EXPECT_EQ(pushed.head.MsgSubType, 610);
}

// The timed all-status reports are counted as they go out and can be paused
// and let go on: what a client received once the pause took equals the count.
TEST(DevSimConformance, TimedStatusReportsAreCountedAndPaused) {
  auto sim = StartSim(BaseConfig("legacy", "[reports]\nstatus_interval_ms = 20\n"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto c = LoginLegacy(*sim, "admin", "secret1", session);
  ASSERT_NE(session, 0u);
  uint64_t seen = 0;
  auto receiveStatus = [&] {
    for (int i = 0; i < 50; ++i) {
      const Reply r = c->Receive(10000);
      if (!r.ok) return false;
      if (r.head.MsgType == kMsgTypeAlarmReport && r.head.MsgSubType == kMsgSubTypeAllStatus) return ++seen, true;
    }
    return false;
  };
  auto pushed = [&](const std::string& command) {
    const std::string reply = sim->Command(command);
    const size_t at = reply.find("pushed=");
    return at == std::string::npos ? ~0ull : std::stoull(reply.substr(at + 7));
  };
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(receiveStatus());
  EXPECT_EQ(sim->Command("status-reports off").rfind("ok pushed=", 0), 0u);
  EXPECT_NE(sim->Command("status-reports off").find("running=0"), std::string::npos);
  // A report that was on its way when the pause came is counted too (its
  // count may follow its arrival by a moment).
  uint64_t total = pushed("status-reports");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seen != total && std::chrono::steady_clock::now() < deadline) {
    if (seen < total) {
      ASSERT_TRUE(receiveStatus());
    }
    total = pushed("status-reports");
  }
  EXPECT_EQ(seen, total);
  EXPECT_NE(sim->Command("status-reports on").find("running=1"), std::string::npos);
  ASSERT_TRUE(receiveStatus()) << "the reports go on";
  uint64_t after = pushed("status-reports");
  while (after < seen && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(10))
    after = pushed("status-reports");
  EXPECT_GE(after, seen) << "and are counted";
  EXPECT_EQ(sim->Command("status-reports maybe").rfind("error", 0), 0u);
}

// The report timer runs from the instance's start, so a client joins its
// sequence at whatever tick its login took: the motion states it sees are
// checked against each other (one channel on, then off, then the next
// channel on), never against the timer's first tick.
TEST(DevSimConformance, AlarmsAndStatusOnATimer) {
  constexpr uint32_t kChannels = 4;  // BaseConfig's
  auto sim = StartSim(BaseConfig("legacy", "[reports]\nmotion_interval_ms = 100\nstatus_interval_ms = 150\n"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto c = LoginLegacy(*sim, "admin", "secret1", session);
  ASSERT_NE(session, 0u);
  std::vector<uint32_t> motionStates;
  bool sawStatus = false;
  for (int i = 0; i < 60 && (motionStates.size() < 5 || !sawStatus); ++i) {
    const Reply r = c->Receive(10000);
    ASSERT_TRUE(r.ok);
    if (r.head.MsgType == kMsgTypeAlarmPushed && r.head.MsgSubType == kMsgSubTypeAlarmMotion) {
      ASSERT_EQ(r.body.size(), 616u);
      motionStates.push_back(LeU32(r.body.data() + 4));
    }
    if (r.head.MsgType == kMsgTypeAlarmReport && r.head.MsgSubType == kMsgSubTypeAllStatus) sawStatus = r.body.size() == 2220;
  }
  EXPECT_TRUE(sawStatus);
  ASSERT_GE(motionStates.size(), 5u);
  const size_t first = motionStates[0] == 0 ? 1 : 0;  // joined between an "on" and its "off"
  const uint32_t on = motionStates[first];
  ASSERT_TRUE(on != 0 && (on & (on - 1)) == 0) << "one channel's motion at a time, not " << on;
  uint32_t channel = 0;
  while ((on >> channel) != 1) ++channel;
  EXPECT_EQ(motionStates[first + 1], 0u);
  EXPECT_EQ(motionStates[first + 2], 1u << ((channel + 1) % kChannels));
  EXPECT_EQ(motionStates[first + 3], 0u);
}
