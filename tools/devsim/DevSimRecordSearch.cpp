// Record search on the main connection: the month outline (MsgSubType 102,
// the days that have recordings) and the day detail (101, the recordings of
// one channel in a span), in 28-byte items for MsgType 111 and 48-byte items
// for 112. Only channels with the playback right are searched.
#include <set>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimRecordService.h"
#include "devsim/DevSimRecordWire.h"
#include "devsim/DevSimRecords.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

constexpr uint16_t kSearchDetail = 101;
constexpr uint16_t kSearchOutline = 102;
constexpr size_t kSearchBodyBytes = 136;
constexpr int64_t kMaxOutlineDays = 400;  // a month, with room; longer spans are cut there
constexpr uint32_t kHighChannelWords = 7;

struct SearchBody {
  uint32_t channelWord = 0;
  int64_t beginS = 0, endS = 0;
  uint32_t typeFilter = 0;
  uint32_t highChannels[kHighChannelWords] = {};
  uint8_t streamType = 0;
};

bool ParseSearchBody(const MsgBuf& msg, SearchBody& out) {
  if (msg.PayloadSize() < kSearchBodyBytes) return false;
  const uint8_t* p = msg.Payload();
  out.channelWord = LeU32(p);
  if (!ReadDateTime(p + 4, out.beginS) || !ReadDateTime(p + 12, out.endS)) return false;
  out.typeFilter = LeU32(p + 20);
  for (uint32_t k = 0; k < kHighChannelWords; ++k) out.highChannels[k] = LeU32(p + 24 + 4 * k);
  out.streamType = p[56];
  return out.streamType <= 2;
}

int64_t MidnightOf(int64_t seconds) { return seconds - ((seconds % kDayS) + kDayS) % kDayS; }

// Outline: one 12-byte item per day from the begin's day to the end's day on
// which an asked-for channel has a matching recording.
void ServeOutline(Link& link, const MsgBuf& msg, const SearchBody& b) {
  DevSimCore& core = link.Core();
  const uint32_t channels = static_cast<uint32_t>(core.Config().channels.size());
  std::vector<uint32_t> asked;
  bool refused = false;
  for (uint32_t c = 0; c < channels && c < 256; ++c) {
    const uint32_t word = c < 32 ? b.channelWord : b.highChannels[c / 32 - 1];
    if ((word >> (c % 32) & 1u) == 0) continue;
    if (link.User()->playback.test(c))
      asked.push_back(c);
    else
      refused = true;
  }
  if (asked.empty() && refused) {
    link.Reply(msg.head, kAckNoRight);
    return;
  }
  std::vector<uint8_t> body;
  const int64_t lastDay = MidnightOf(b.endS);
  int64_t day = MidnightOf(b.beginS);
  for (int64_t n = 0; day <= lastDay && n < kMaxOutlineDays; day += kDayS, ++n) {
    bool any = false;
    for (uint32_t c : asked) any |= !core.Records().Overlapping(c, day, day + kDayS, b.typeFilter).empty();
    if (!any) continue;
    uint8_t item[kOutlineItemBytes] = {};
    PutLeU32(item, kOutlineItemBytes);
    WriteDateTime(item + 4, day);
    body.insert(body.end(), item, item + sizeof item);
  }
  link.Reply(msg.head, 0, body);
}

// Detail: the recordings of the channel that overlap [begin, end], the end
// second included, whole (not cut to the span).
void ServeDetail(Link& link, const MsgBuf& msg, const SearchBody& b) {
  DevSimCore& core = link.Core();
  const uint32_t channel = b.channelWord;
  if (channel >= core.Config().channels.size()) {
    link.Reply(msg.head, kAckUnsupported);
    return;
  }
  if (!link.User()->playback.test(channel)) {
    link.Reply(msg.head, kAckNoRight);
    return;
  }
  const uint32_t itemBytes = msg.head.MsgType == kMsgTypeRecordSearchNew ? kDetailItemNewBytes : kDetailItemBytes;
  const RecordFrames frames(core.Video(channel, b.streamType), core.Profile(channel, b.streamType), channel);
  std::vector<uint8_t> body;
  for (const Recording* r : core.Records().Overlapping(channel, b.beginS, b.endS + 1, b.typeFilter)) {
    // Listed once, or (item_per_type) once per bit of its type that the
    // search asks for: items with the same span that differ in their type.
    std::vector<uint32_t> types = {r->type};
    if (core.Config().records.itemPerType) {
      types.clear();
      for (uint32_t bit = 1; bit != 0; bit <<= 1)
        if ((r->type & bit) != 0 && RecordTypeMatches(bit, b.typeFilter)) types.push_back(bit);
    }
    for (uint32_t type : types) {
      Recording listed = *r;
      listed.type = type;
      const std::vector<uint8_t> item = DetailItem(listed, itemBytes, frames.Bytes(*r), b.streamType);
      body.insert(body.end(), item.begin(), item.end());
    }
  }
  link.Reply(msg.head, 0, body);
}

}  // namespace

void ServeRecordSearch(Link& link, const MsgBuf& msg) {
  SearchBody body;
  if (!ParseSearchBody(msg, body) || body.endS < body.beginS) {
    link.Reply(msg.head, kAckUnsupported);
    return;
  }
  if (msg.head.MsgSubType == kSearchOutline)
    ServeOutline(link, msg, body);
  else if (msg.head.MsgSubType == kSearchDetail)
    ServeDetail(link, msg, body);
  else
    link.Reply(msg.head, kAckUnsupported);
}

}  // namespace devsim
