// Downloads on a session socket: MsgType 131 (recordings) and 406 (pictures).
// The request is a head of 24 bytes (u32 24, session, channel, stream type at
// 12) or of 12 bytes (u32 12, session, channel; main stream), then items of
// 28 or 48 bytes, each beginning with its own size. The device profile
// (README.md, "Recordings"):
//  - an item is a span [begin, end) of the request's channel; a 48-byte item
//    whose bytes 28-31 name a recording (as the search's items do) is served
//    from that recording only; the item's record type (offset 20) filters;
//  - the frames of each item go out as fast as the socket takes them, from
//    the last key frame at or before its begin, then a PackType 3 pack ends
//    the item; 406 sends only the key frames;
//  - the socket stays open after the last item until the client closes it.
#include <poll.h>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimLink.h"
#include "devsim/DevSimLiveStream.h"
#include "devsim/DevSimRecordService.h"
#include "devsim/DevSimRecordStream.h"
#include "devsim/DevSimRecordWire.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

constexpr uint32_t kLongHeadBytes = 24;
constexpr uint32_t kShortHeadBytes = 12;
constexpr uint8_t kPackEndOfFile = 3;
constexpr uint32_t kNoRecordingId = 0xFFFFFFFFu;
constexpr int kLingerStepMs = 100;
constexpr uint64_t kLingerMs = 30000;

struct DownloadItem {
  int64_t fromS = 0, toS = 0;
  uint32_t filter = 0;
  uint32_t recordingId = 0;  // 0: any recording of the span
};

struct DownloadRequest {
  uint32_t session = 0;
  uint32_t channel = 0;
  uint8_t streamType = 0;
  std::vector<DownloadItem> items;
};

bool ParseRequest(const MsgBuf& msg, DownloadRequest& out) {
  const uint8_t* p = msg.Payload();
  const uint32_t size = msg.PayloadSize();
  if (size < kShortHeadBytes) return false;
  const uint32_t head = LeU32(p);
  if ((head != kLongHeadBytes && head != kShortHeadBytes) || size < head) return false;
  out.session = LeU32(p + 4);
  out.channel = LeU32(p + 8);
  out.streamType = head == kLongHeadBytes && p[12] <= kMaxStreamType ? p[12] : 0;
  for (uint32_t at = head; at + kDetailItemBytes <= size;) {
    const uint32_t itemBytes = LeU32(p + at);
    if (itemBytes < kDetailItemBytes || itemBytes > size - at) return false;
    DownloadItem item;
    if (!ReadDateTime(p + at + 4, item.fromS) || !ReadDateTime(p + at + 12, item.toS)) return false;
    item.filter = LeU32(p + at + 20);
    if (itemBytes >= kDetailItemNewBytes) {
      const uint32_t id = LeU32(p + at + kItemIdOffset);
      item.recordingId = id == kNoRecordingId ? 0 : id;
    }
    out.items.push_back(item);
    at += itemBytes;
  }
  return !out.items.empty();
}

// Sends every item; false when the stream ended on the way.
bool SendItems(DevSimCore& core, RecordStream& stream, const DownloadRequest& req, bool keyFramesOnly) {
  const RecordFrames frames(core.Video(req.channel, req.streamType), core.Profile(req.channel, req.streamType),
                            req.channel);
  for (const DownloadItem& item : req.items) {
    std::vector<const Recording*> recordings =
        core.Records().Overlapping(req.channel, item.fromS, item.toS, item.filter);
    if (item.recordingId != 0) {
      std::vector<const Recording*> one;
      for (const Recording* r : recordings)
        if (r->id == item.recordingId) one.push_back(r);
      recordings.swap(one);
    }
    const uint64_t fromUs = uint64_t(std::max<int64_t>(item.fromS, 0)) * 1000000u;
    const uint64_t toUs = uint64_t(std::max<int64_t>(item.toS, 0)) * 1000000u;
    for (const FrameRun& run : frames.Plan(recordings, fromUs, toUs)) {
      for (uint32_t k = run.first; k < run.end; ++k) {
        if (keyFramesOnly && !frames.IsKey(k)) continue;
        if (stream.Ended() || !stream.Send(frames.Frame(*run.recording, k))) return false;
      }
    }
    if (!stream.SendMarker(kPackEndOfFile)) return false;
  }
  return true;
}

// Reads and drops what the client still sends until it closes the socket.
void Linger(Link& link, RecordStream& stream) {
  const uint64_t until = SteadyNowMs() + kLingerMs;
  uint8_t sink[512];
  while (!stream.Ended() && SteadyNowMs() < until) {
    pollfd p{link.Socket().Fd(), POLLIN, 0};
    if (poll(&p, 1, kLingerStepMs) <= 0) continue;
    if (recv(p.fd, sink, sizeof sink, 0) <= 0) return;
  }
}

}  // namespace

void RunRecordDownload(Link& link, const MsgBuf& open) {
  DevSimCore& core = link.Core();
  link.SetKind(LinkKind::Stream);
  DownloadRequest req;
  if (!ParseRequest(open, req)) {
    Refuse(link, open.head, kAckUnsupported);
    return;
  }
  const std::shared_ptr<Link> login = OwningLogin(link, req.session);
  if (!login) {
    Refuse(link, open.head, kAckBadSession);
    return;
  }
  if (req.channel >= core.Config().channels.size()) {
    Refuse(link, open.head, kAckUnsupported);
    return;
  }
  if (!login->User()->backup.test(req.channel)) {
    Refuse(link, open.head, kAckNoRight);
    return;
  }
  auto stream = std::make_shared<RecordStream>(link, req.session, req.channel, req.streamType, StreamPurpose::Download);
  RecordStreamRegistration registration(core, stream);
  if (!link.Reply(open.head, 0)) return;
  if (SendItems(core, *stream, req, open.head.MsgType == kMsgTypeDownloadPicture)) Linger(link, *stream);
}

}  // namespace devsim
