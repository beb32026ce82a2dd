/*
 * Wraps encoded video and audio in a frame header and cuts the result into packs for sending.
 * BuildVideoFrame and BuildAudioFrame fill in a header from BaseHead and join it to the payload
 * with WithHead. CutIntoPacks then works on the finished bytes, reading the frame number back out
 * of the header, and can damage the packs in one chosen way.
 */
#include "devsim/DevSimFrames.h"

#include <algorithm>
#include <cstring>

#include "devsim/DevSimAudio.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/net/msg/MsgHead.h"

using namespace qvnet;

namespace devsim {
namespace {

constexpr uint32_t kOversizePackBytes = 8193;

std::vector<uint8_t> WithHead(const QVFrameHead& head, const uint8_t* payload, size_t size) {
  std::vector<uint8_t> out(kQVFrameHeadSize + size);
  std::memcpy(out.data(), &head, kQVFrameHeadSize);
  // An empty payload may come with a null pointer, which memcpy must not be given even for 0
  // bytes.
  if (size) std::memcpy(out.data() + kQVFrameHeadSize, payload, size);
  return out;
}

QVFrameHead BaseHead(uint8_t type, uint8_t encode, uint32_t channel, uint32_t frameNo, uint32_t size,
                     uint64_t timeUs) {
  QVFrameHead h = QVMakeFrameHead(type, encode, frameNo, size, timeUs);
  // Only the low 7 bits of the channel are kept, so 130 would be sent as 2.
  h.ChannelFlags = static_cast<uint16_t>(channel & 0x7F);
  return h;
}

}  // namespace

std::vector<uint8_t> BuildVideoFrame(const EncodedFrame& frame, const StreamProfile& profile, uint32_t channel,
                                     uint32_t frameNo, uint64_t timeUs, bool fisheye) {
  const uint8_t type = frame.key ? kQVFrameI : frame.refDistance != 0 ? kQVFrameV : kQVFrameP;
  QVFrameHead h = BaseHead(type, profile.codec == VideoCodec::H265 ? kEncodeH265 : kEncodeH264, channel, frameNo,
                           static_cast<uint32_t>(frame.data.size()), timeUs);
  if (frame.refDistance != 0) QVSetReferenceDistance(h, frame.refDistance);
  h.VideoHead.Width = profile.width;
  h.VideoHead.Height = profile.height;
  h.VideoHead.FrameRate = profile.fps;
  if (fisheye) QVMarkFisheye(h);
  return WithHead(h, frame.data.data(), frame.data.size());
}

std::vector<uint8_t> BuildAudioFrame(const std::vector<uint8_t>& payload, AudioCodec codec, uint32_t channel,
                                     uint32_t frameNo, uint64_t timeUs) {
  QVFrameHead h = BaseHead(kQVFrameA, codec == AudioCodec::G711U ? kQVAudioG711U : kQVAudioG711A, channel, frameNo,
                           static_cast<uint32_t>(payload.size()), timeUs);
  h.AudioHead.SampleRate = kAudioSampleRate;
  h.AudioHead.Channels = 1;
  h.AudioHead.BitsPerSample = 16;
  h.AudioHead.PackLen = static_cast<uint16_t>(kAudioPackLen);
  return WithHead(h, payload.data(), payload.size());
}

std::vector<uint8_t> CutIntoPacks(const std::vector<uint8_t>& frameIn, uint32_t packBytes, PackFault fault) {
  // The tag fault is written into a copy, leaving the caller's frame intact.
  std::vector<uint8_t> frame = frameIn;
  if (fault == PackFault::MissingFrameTag && frame.size() >= 4) std::memcpy(frame.data(), "QVfx", 4);
  uint32_t frameNo = 0;
  if (frame.size() >= kQVFrameHeadSize) std::memcpy(&frameNo, frame.data() + 8, 4);

  const size_t run = frame.size();
  // Rounds up: 3000 bytes in packs of 1400 give 3 packs, of 1400, 1400 and 200 bytes. An empty
  // frame gives no packs, and packBytes must not be 0.
  const size_t packNum = (run + packBytes - 1) / packBytes;
  std::vector<uint8_t> out;
  out.reserve(run + packNum * sizeof(PackHead) + kOversizePackBytes);
  for (size_t no = 0; no < packNum; ++no) {
    const size_t offset = no * packBytes;
    size_t size = std::min<size_t>(packBytes, run - offset);
    PackHead ph{};
    ph.CodingExt = packBytes == 8192 ? 1 : 0;
    ph.PackNum = static_cast<uint16_t>(packNum);
    ph.FrameNo = frameNo;
    ph.PackNo = static_cast<uint16_t>(no);
    // Valid numbers run from 0 to PackNum - 1, so PackNum is the first one out of range.
    if (no == 0 && fault == PackFault::PackNoOutOfRange) ph.PackNo = ph.PackNum;
    if (no == 0 && fault == PackFault::OversizePack) size = kOversizePackBytes;
    ph.PackSize = static_cast<uint16_t>(size);
    const uint8_t* hp = reinterpret_cast<const uint8_t*>(&ph);
    out.insert(out.end(), hp, hp + sizeof ph);
    // An oversize first pack may need more than the frame holds: a 3000-byte frame gives 3000
    // bytes and 5193 zeros. The next pack still starts at packBytes, so data is repeated. In other
    // packs have equals size and nothing is padded.
    const size_t have = std::min(size, run - offset);
    out.insert(out.end(), frame.begin() + offset, frame.begin() + offset + have);
    out.insert(out.end(), size - have, 0);
  }
  return out;
}

}  // namespace devsim
