/*
 * Serves the jobs that send stills or set the clock, and the queries that list or delete stored
 * pictures. RunPictureJob picks a handler by message type; each handler checks the request's size
 * and the login, and for snapshots and stored pictures the channel and its right, before it
 * changes or sends anything. A snapshot follows its reply as raw bytes, whereas thumbnails and
 * stored pictures travel as frames cut into packs and close with an end mark. Stills are encoded
 * on demand from the channel's colour and a picture number. ServePictureQuery answers in a single
 * reply.
 */
#include "devsim/DevSimPictureJobs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimFrames.h"
#include "devsim/DevSimJobWire.h"
#include "devsim/DevSimStill.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

constexpr uint8_t kPackTypeNoData = 2;
constexpr uint8_t kPackTypeEnd = 3;
constexpr uint8_t kPackTypeAnswer = 5;
constexpr size_t kSnapshotRequestBytes = 20;
constexpr size_t kTimeSyncBytes = 12;          // u32 length, DateTime
constexpr size_t kPictureRequestBytes = 36;    // up to the session value at 32
constexpr size_t kQueryBodyBytes = 20;         // channel, begin, end
constexpr uint32_t kPlaybackItemBytes = 48;
constexpr uint32_t kChannelItemBytes = 56;
constexpr uint32_t kPlaybackAnswerBytes = 112;
constexpr uint32_t kChannelAnswerBytes = 40;
constexpr uint32_t kPictureRecordBytes = 28;

bool ChannelShowsPicture(const DevSimConfig& cfg, uint32_t channel) {
  return channel < cfg.channels.size() && cfg.channels[channel].online;
}

// The channel must already be in range, since it indexes the list unchecked. The encoder's error
// text is dropped; callers see only the bytes.
std::vector<uint8_t> Still(Link& link, StillFormat format, uint32_t channel, uint32_t counter,
                           const StreamProfile& size) {
  std::string error;
  return EncodeStill(format, link.Core().Config().channels[channel].colour, channel, counter, size.width,
                     size.height, error);
}

bool SendBytes(Link& link, const std::vector<uint8_t>& bytes) { return link.SendRaw(bytes.data(), bytes.size()); }

bool SendFrame(Link& link, const std::vector<uint8_t>& frame) {
  return SendBytes(link, CutIntoPacks(frame, link.Core().Config().packBytes, PackFault::None));
}

void ServeSnapshot(Link& link, const MsgBuf& msg) {
  DevSimCore& core = link.Core();
  const uint8_t* p = msg.Payload();
  if (msg.PayloadSize() < kSnapshotRequestBytes) return RefuseJob(link, msg.head, kAckUnsupported);
  const std::shared_ptr<Link> login = OwningLogin(link, LeU32(p + 4));
  if (!login) return RefuseJob(link, msg.head, kAckBadSession);
  const uint32_t channel = LeU32(p + 8);
  if (channel >= core.Config().channels.size()) return RefuseJob(link, msg.head, kAckUnsupported);
  // Rights are those of the login that owns the session, not of this job's link.
  if (!login->User()->preview.test(channel)) return RefuseJob(link, msg.head, kAckNoRight);
  // An offline channel has nothing to show: a length of 0.
  std::vector<uint8_t> picture;
  if (ChannelShowsPicture(core.Config(), channel))
    picture = Still(link, StillFormat::Jpeg, channel, core.Jobs().NextSnapshotNumber(), core.Config().channels[channel].main);
  std::vector<uint8_t> length(4);
  PutLeU32(length.data(), static_cast<uint32_t>(picture.size()));
  if (!link.Reply(msg.head, 0, length) || picture.empty()) return;
  const bool cut = core.Jobs().TakeCutPicture();
  // A cut sends half the bytes after announcing all of them: 1000 announced, 500 sent.
  link.SendRaw(picture.data(), cut ? picture.size() / 2 : picture.size());
}

void ServeTimeSync(Link& link, const MsgBuf& msg) {
  DevSimJobs& jobs = link.Core().Jobs();
  if (!LoginOfSocket(link)) return RefuseJob(link, msg.head, kAckBadSession);
  const uint8_t* p = msg.Payload();
  int64_t seconds = 0;
  // The length field must equal the whole payload; the size test stands first so that the reads
  // after it stay in bounds.
  if (msg.PayloadSize() < kTimeSyncBytes || LeU32(p) != msg.PayloadSize() || !ReadDateTime(p + 4, seconds))
    return RefuseJob(link, msg.head, kAckUnsupported);
  jobs.SetDeviceTimeS(seconds);
  std::vector<uint8_t> answer(kTimeSyncBytes);
  PutLeU32(answer.data(), kTimeSyncBytes);
  WriteDateTime(answer.data() + 4, jobs.DeviceNowS());
  link.Reply(msg.head, 0, answer);
}

// Per item an answer pack, then the picture's packs when the item's channel
// shows one, and finally the end mark.
void ServeThumbnails(Link& link, const MsgBuf& msg) {
  DevSimCore& core = link.Core();
  const DevSimConfig& cfg = core.Config();
  const bool playback = msg.head.MsgType == kMsgTypePlaybackThumbnails;
  const uint32_t itemBytes = playback ? kPlaybackItemBytes : kChannelItemBytes;
  const uint32_t count = msg.PayloadSize() / itemBytes;
  // Only whole items are taken: 144 bytes of playback items are 3, while 150 leave a remainder and
  // are refused.
  if (count == 0 || msg.PayloadSize() % itemBytes != 0) return RefuseJob(link, msg.head, kAckUnsupported);
  if (!LoginOfSocket(link)) return RefuseJob(link, msg.head, kAckBadSession);
  if (!link.Reply(msg.head, 0)) return;
  uint32_t breakAfter = 0;
  const bool breaking = core.Jobs().TakeThumbnailBreak(breakAfter);
  const StillFormat format = cfg.pictures.thumbnailFormat;
  const uint64_t timeUs = uint64_t(core.Jobs().DeviceNowS()) * 1000000;
  for (uint32_t i = 0; i < count; ++i) {
    // No end mark is sent here. A break position at or beyond the item count is never reached, and
    // the list then ends normally.
    if (breaking && i == breakAfter) return;  // the socket closes mid-list
    const uint8_t* item = msg.Payload() + size_t(i) * itemBytes;
    const uint32_t channel = LeU32(item + (playback ? 32 : 4));
    // Stays empty for an offline or unknown channel; the item still gets its answer, with a
    // picture size of 0, so answers match items one to one.
    std::vector<uint8_t> frame;
    if (ChannelShowsPicture(cfg, channel)) {
      const StreamProfile& size = cfg.channels[channel].sub;
      // The still's counter is the item's index from 0, while the frame number counts from 1.
      frame = StillFrame(Still(link, format, channel, i, size), format, channel, i + 1, timeUs, size.width,
                         size.height);
    }
    std::vector<uint8_t> answer(playback ? kPlaybackAnswerBytes : kChannelAnswerBytes, 0);
    PutLeU32(answer.data(), static_cast<uint32_t>(answer.size()));
    if (playback) {
      PutLeU32(answer.data() + 4, static_cast<uint32_t>(frame.size()));
      answer[8] = static_cast<uint8_t>(format);
      // The request item is echoed in the tail: 64 + 48 fills the 112-byte answer exactly.
      std::copy(item, item + kPlaybackItemBytes, answer.begin() + 64);
    } else {
      PutLeU32(answer.data() + 4, channel);
      PutLeU32(answer.data() + 12, static_cast<uint32_t>(frame.size()));
      answer[17] = static_cast<uint8_t>(format);
    }
    if (!SendBytes(link, DataPack(kPackTypeAnswer, answer))) return;
    if (!frame.empty() && !SendFrame(link, frame)) return;
  }
  SendBytes(link, DataPack(kPackTypeEnd, {}));
}

// Needs 16 readable bytes, two 8-byte DateTimes; callers check the size first.
bool ReadSpan(const uint8_t* p, int64_t& beginS, int64_t& endS) {
  return ReadDateTime(p, beginS) && ReadDateTime(p + 8, endS);
}

// The request: u32 length, u32 channel, DateTime begin and end, u32 type,
// u32 spare, u32 session value.
void ServeStoredPictures(Link& link, const MsgBuf& msg) {
  DevSimCore& core = link.Core();
  const uint8_t* p = msg.Payload();
  if (msg.PayloadSize() < kPictureRequestBytes) return RefuseJob(link, msg.head, kAckUnsupported);
  const std::shared_ptr<Link> login = OwningLogin(link, LeU32(p + 32));
  if (!login) return RefuseJob(link, msg.head, kAckBadSession);
  const uint32_t channel = LeU32(p + 4);
  int64_t beginS = 0, endS = 0;
  if (channel >= core.Config().channels.size() || !ReadSpan(p + 8, beginS, endS))
    return RefuseJob(link, msg.head, kAckUnsupported);
  if (!login->User()->playback.test(channel)) return RefuseJob(link, msg.head, kAckNoRight);
  // The job is accepted before the search, so an empty result is told by a pack, not by the
  // reply's code.
  if (!link.Reply(msg.head, 0)) return;
  const std::vector<StoredPicture> pictures = core.Jobs().FindPictures(channel, beginS, endS);
  if (pictures.empty()) {
    SendBytes(link, DataPack(kPackTypeNoData, {}));
    return;
  }
  const StreamProfile& size = core.Config().channels[channel].main;
  uint32_t frameNo = 1;
  for (const StoredPicture& pic : pictures) {
    const std::vector<uint8_t> still = Still(link, pic.format, channel, pic.number, size);
    // Seconds are widened to 64 bits before the step to microseconds, which would overflow 32
    // bits. A failed send stops the list without an end mark.
    if (!SendFrame(link, StillFrame(still, pic.format, channel, frameNo++, uint64_t(pic.timeS) * 1000000, size.width,
                                    size.height)))
      return;
  }
  SendBytes(link, DataPack(kPackTypeEnd, {}));
}

}  // namespace

void RunPictureJob(Link& link, MsgBuf& msg) {
  switch (msg.head.MsgType) {
    case kMsgTypeCapture:
      ServeSnapshot(link, msg);
      break;
    case kMsgTypeTiming:
      ServeTimeSync(link, msg);
      break;
    case kMsgTypePicture:
      ServeStoredPictures(link, msg);
      break;
    // Every type not named above is handled as thumbnails, where only playback thumbnails are told
    // apart; the rest use the 56-byte channel layout.
    default:
      ServeThumbnails(link, msg);
      break;
  }
}

// The body: u32 channel, DateTime begin and end (the rest of the 136 bytes
// is not read). A query lists the pictures as 28-byte records (size, time
// twice, format, picture bytes); a delete answers how many went.
void ServePictureQuery(Link& link, const MsgBuf& msg) {
  DevSimCore& core = link.Core();
  const uint8_t* p = msg.Payload();
  int64_t beginS = 0, endS = 0;
  const uint16_t sub = msg.head.MsgSubType;
  // 20 bytes cover the channel at 0 and the span at 4 to 19, so ReadSpan runs only once the size
  // is known to suffice.
  if ((sub != kMsgSubTypePictureList && sub != kMsgSubTypeResult) || msg.PayloadSize() < kQueryBodyBytes || !ReadSpan(p + 4, beginS, endS)) {
    link.Reply(msg.head, kAckUnsupported);
    return;
  }
  const uint32_t channel = LeU32(p);
  std::vector<uint8_t> body;
  if (sub == kMsgSubTypeResult) {
    body.resize(4);
    PutLeU32(body.data(), core.Jobs().DeletePictures(channel, beginS, endS));
    link.Reply(msg.head, 0, body);
    return;
  }
  for (const StoredPicture& pic : core.Jobs().FindPictures(channel, beginS, endS)) {
    uint8_t record[kPictureRecordBytes] = {};
    PutLeU32(record, kPictureRecordBytes);
    WriteDateTime(record + 4, pic.timeS);
    WriteDateTime(record + 12, pic.timeS);
    PutLeU32(record + 20, static_cast<uint32_t>(pic.format));
    // Each listed picture is encoded in full just to learn its size. Number, format and main
    // stream size must stay the same as in ServeStoredPictures, or the listed size could differ
    // from the still sent there.
    PutLeU32(record + 24, static_cast<uint32_t>(Still(link, pic.format, channel, pic.number,
                                                      core.Config().channels[channel].main).size()));
    body.insert(body.end(), record, record + sizeof record);
  }
  // A list without matches still answers with code 0 and an empty body.
  link.Reply(msg.head, 0, body);
}

}  // namespace devsim
