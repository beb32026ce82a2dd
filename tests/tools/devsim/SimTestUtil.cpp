/*
 * Supplies the simulator tests with a configuration, connected clients and a check of a whole
 * stream. A login helper yields a session number, which is then given to a second connection that
 * opens the stream. Frames received there are decoded as they arrive, and both the frames and the
 * pictures are collected in one StreamCheck. The final check compares the two lists by index, so
 * it expects a stream taken from its first frame.
 */
#include "SimTestUtil.h"

#include "sdk/base/FrameHeadUtil.h"

#include <cstring>

extern "C" {
#include <libavutil/log.h>
}

namespace devsimtest {
namespace {
// The encoders' and decoders' statistics lines would drown the test output.
const int kQuietCodecs = (av_log_set_level(AV_LOG_ERROR), 0);
}  // namespace

// With gop 10 and loop_gops 2 the picture loop is 20 long, and 50 fps makes frames 20000 time
// units apart. The extra text goes right behind the viewer's keys, so it should open with a
// section header unless it is meant for that user.
std::string BaseConfig(const std::string& profile, const std::string& extra) {
  return "[device]\nname = Conformance\nchannels = 4\nserial = SIM0042\nmac = 02:11:22:33:44:55\n"
         "[login]\nprofile = " +
         profile +
         "\n[main]\nfps = 50\ngop = 10\n[sub]\nwidth = 176\nheight = 144\nfps = 50\ngop = 10\n"
         "[media]\nloop_gops = 2\n"
         "[channel 2]\ncolour = #1E3CC8\n"
         "[user admin]\npassword = secret1\nadmin = 1\nuser_set_right = 0xFFFFFFFF\n"
         "[user viewer]\npassword = view2\npreview = 0,1\n" +
         extra;
}

// The client is returned even when the login fails, so a test can still inspect the connection; a
// session of 0 tells the failure.
std::unique_ptr<RawClient> LoginSrp(const devsim::DevSimServer& sim, const std::string& user,
                                    const std::string& password, uint32_t& session) {
  auto c = std::make_unique<RawClient>(sim.Endpoint());
  const Reply r = c->LoginSrp(user, password);
  session = r.ok && r.head.AckFlag == 0 ? SessionOf(r) : 0;
  return c;
}

// Sends the user login at once, without probe or handshake, so the credentials go out in the plain
// body.
std::unique_ptr<RawClient> LoginLegacy(const devsim::DevSimServer& sim, const std::string& user,
                                       const std::string& password, uint32_t& session) {
  auto c = std::make_unique<RawClient>(sim.Endpoint());
  const Reply r = c->LoginPlain(user, password);
  session = r.ok && r.head.AckFlag == 0 ? SessionOf(r) : 0;
  return c;
}

std::unique_ptr<RawClient> OpenStreamSrp(const devsim::DevSimServer& sim, const std::string& user,
                                         const std::string& password, uint32_t session, uint32_t channel,
                                         uint8_t streamType, uint16_t& ack) {
  auto c = std::make_unique<RawClient>(sim.Endpoint());
  // 0xFFFF stands for "no reply to the open message" and remains after a failed handshake too,
  // which keeps it apart from a refusal by the device.
  ack = 0xFFFF;
  const HandshakeResult hs = c->Handshake(user, password);
  // No user login is sent on this connection: the handshake sets up the envelope and the session
  // number ties the stream to the earlier login.
  if (!hs.proofMatches) return c;
  const Reply r = c->OpenLive(channel, streamType, session);
  if (r.ok) ack = r.head.AckFlag;
  return c;
}

::testing::AssertionResult ReceiveAndDecode(RawClient& stream, size_t count, bool h265, StreamCheck& out) {
  // Each call has a fresh decoder with no reference pictures, so the first video frame it receives
  // should be a key frame.
  TestDecoder dec(h265);
  if (!dec.Ok()) return ::testing::AssertionFailure() << "no decoder";
  // Frames already in out count towards the total, and skipped audio frames do not.
  while (out.frames.size() < count) {
    Frame f;
    if (!stream.ReceiveFrame(f)) return ::testing::AssertionFailure() << "frame " << out.frames.size() << " missing";
    if (f.head.FrameType == kQVFrameA) continue;
    if (!dec.Decode(f.payload, out.pictures))
      return ::testing::AssertionFailure() << "frame " << f.head.FrameNo << " does not decode";
    out.frames.push_back(std::move(f));
  }
  // Pictures the decoder still holds come out here; without this the picture count could fall
  // short of the frame count.
  dec.Flush(out.pictures);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult CheckStream(const StreamCheck& s, uint32_t channel, const devsim::StreamProfile& p,
                                       devsim::Rgb colour, uint32_t loopFrames) {
  const uint8_t encode = p.codec == devsim::VideoCodec::H265 ? 8 : 1;
  for (size_t i = 0; i < s.frames.size(); ++i) {
    const QVFrameHead& h = s.frames[i].head;
    const uint32_t place = static_cast<uint32_t>(i % p.gop);
    const bool referenced = place != 0 && p.vInterval != 0 && place % p.vInterval == 0;
    const char type = place == 0 ? 'I' : referenced ? 'V' : 'P';
    if (h.FrameNo != i + 1) return ::testing::AssertionFailure() << "frame " << i << " numbered " << h.FrameNo;
    if (h.FrameType != type) return ::testing::AssertionFailure() << "frame " << i << " type " << h.FrameType;
    // A V frame must point to the key frame of its group, so the distance equals its place: the
    // one at place 8 refers 8 frames back.
    if (referenced && QVReferenceDistance(h) != place)
      return ::testing::AssertionFailure() << "V frame " << i << " refers " << QVReferenceDistance(h) << " back";
    // Only the low seven bits of ChannelFlags are compared with the channel; the top bit may have
    // either value.
    if ((h.ChannelFlags & 0x7F) != channel || h.EncodeType != encode || h.VideoHead.Width != p.width ||
        h.VideoHead.Height != p.height || h.VideoHead.FrameRate != p.fps)
      return ::testing::AssertionFailure() << "frame " << i << " header fields";
    const std::vector<uint8_t>& d = s.frames[i].payload;
    if (d.size() < 5 || d[0] != 0 || d[1] != 0 || d[2] != 0 || d[3] != 1)
      return ::testing::AssertionFailure() << "frame " << i << " lacks a 4-byte start code";
    // The step must be exact, with integer division: 50 fps requires 20000. The first frame has no
    // predecessor and may carry any time.
    if (i > 0 && h.Time - s.frames[i - 1].head.Time != 1000000u / p.fps)
      return ::testing::AssertionFailure() << "frame " << i << " time step " << h.Time - s.frames[i - 1].head.Time;
  }
  // One picture per frame is required before the pictures are looked at, so index i means the same
  // frame in both lists.
  if (s.pictures.size() != s.frames.size())
    return ::testing::AssertionFailure() << s.pictures.size() << " pictures for " << s.frames.size() << " frames";
  const devsim::YuvColour want = devsim::RgbToYuv(colour);
  for (size_t i = 0; i < s.pictures.size(); ++i) {
    const DecodedPicture& pic = s.pictures[i];
    if (pic.width != p.width || pic.height != p.height)
      return ::testing::AssertionFailure() << "picture " << i << " is " << pic.width << "x" << pic.height;
    if (!pic.reading.ok) return ::testing::AssertionFailure() << "picture " << i << " digits unreadable";
    if (pic.reading.channel != static_cast<int>(channel))
      return ::testing::AssertionFailure() << "picture " << i << " shows channel " << pic.reading.channel;
    // Lossy coding shifts colours slightly, hence the tolerance of 12 instead of equality.
    if (!devsim::ColoursClose(pic.reading.background, want, 12))
      return ::testing::AssertionFailure() << "picture " << i << " colour Y" << int(pic.reading.background.y) << " U"
                                           << int(pic.reading.background.u) << " V"
                                           << int(pic.reading.background.v) << ", want Y" << int(want.y) << " U"
                                           << int(want.u) << " V" << int(want.v);
    // The counter starts at 0 and wraps at the loop length: with 20 loop frames, picture 23 must
    // show 3.
    if (static_cast<uint32_t>(pic.reading.counter) != i % loopFrames)
      return ::testing::AssertionFailure() << "picture " << i << " shows counter " << pic.reading.counter;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace devsimtest
