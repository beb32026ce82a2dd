/*
 * Keeps a per-channel summary of online and alarm state and updates it from device reports.
 * ResetAlarmState sizes the alarm table and has to run before alarms are accepted. ApplyAlarm then
 * sends each report subtype to the update that fits it: one cause of one channel, a record status,
 * or a rebuild from the all-status record. Three latches, shared by all channels, let a record
 * status hold back the plain motion, IO and PIR alarms. OnlineJson and AlarmJson render the
 * result.
 */
#include "wrapper/report/ChannelSummaries.h"

#include <algorithm>

#include "wrapper/report/AlarmRecord.h"
#include "wrapper/report/DevInfo.h"
#include "wrapper/report/ReportJson.h"

namespace qvwrapper {

namespace {

// What a record state code of the all-status report marks as recording.
enum RecordMark : uint8_t { kMarkRecord = 1, kMarkMotion = 2, kMarkIo = 4, kMarkSmart = 8, kMarkPir = 16 };

uint8_t RecordMarks(uint8_t code) {
  static const uint8_t kMarks[18] = {
      0,                                                       // 0
      kMarkRecord,                                             // 1
      0,                                                       // 2
      kMarkMotion,                                             // 3
      kMarkIo,                                                 // 4
      kMarkMotion | kMarkIo,                                   // 5
      kMarkSmart,                                              // 6
      kMarkPir,                                                // 7
      kMarkMotion | kMarkPir,                                  // 8
      kMarkIo | kMarkPir,                                      // 9
      kMarkMotion | kMarkIo | kMarkPir,                        // 10
      kMarkIo | kMarkSmart,                                    // 11
      kMarkMotion | kMarkSmart,                                // 12
      kMarkMotion | kMarkIo | kMarkSmart,                      // 13
      kMarkSmart | kMarkPir,                                   // 14
      kMarkMotion | kMarkSmart | kMarkPir,                     // 15
      kMarkIo | kMarkSmart | kMarkPir,                         // 16
      kMarkMotion | kMarkIo | kMarkSmart | kMarkPir,           // 17
  };
  // A code of 18 or more is outside the table and marks nothing.
  return code < sizeof kMarks ? kMarks[code] : 0;
}

// All-status offsets.
constexpr size_t kHddStatus = 36;
constexpr size_t kRecordStatus = 12;
constexpr size_t kRecordCodes = 300;      // channels 0-31
constexpr size_t kRecordCodesExt = 448;   // channels 32-287
constexpr size_t kIntelligentStatus = 372;
constexpr uint32_t kIntelligentExtWords = 6;  // channels 32-223

struct BitSource {
  size_t firstWord;
  size_t extWords;
  uint32_t extWordCount;
};
constexpr BitSource kMotionBits{20, 384, 8};
constexpr BitSource kPirBits{1412, 704, 8};
constexpr BitSource kIoBits{28, 416, 8};
// Six words cover channels 32 to 223, so this source reads as clear from channel 224 on.
constexpr BitSource kSmartBits{344, 348, kIntelligentExtWords};

bool ChannelBit(const WireView& r, const BitSource& s, uint32_t channel) {
  if (channel < 32) return r.Bit(s.firstWord, channel);
  // Channel 40 is bit 8 of extended word 0. Channel 230 falls in word 6, which the smart source
  // does not have.
  const uint32_t word = (channel - 32) / 32;
  // Channels beyond the words the record has read as clear.
  return word < s.extWordCount && r.Bit(s.extWords + 4 * word, (channel - 32) % 32);
}

constexpr uint32_t kPageControlAlarmSummary = 18;  // bit of "PageControl": all-status feeds the summary
constexpr uint8_t kValidFlagSkipsSmart = 1;

}  // namespace

void ChannelSummaries::SetAllOnline(uint32_t channelCount) {
  // Sets the first channels and leaves the flags beyond channelCount as they were.
  std::fill_n(m_online.begin(), std::min<size_t>(channelCount, kOnlineChannels), 1);
}

void ChannelSummaries::ResetAlarmState(uint32_t channelCount) {
  m_alarm.assign(channelCount, AlarmEntry{});
  // The latches go with the table; one left set would keep blocking alarms after the reset.
  m_motionLatch = m_ioLatch = m_pirLatch = 0;
}

uint32_t ChannelSummaries::EntryCount(uint32_t channelCount) const {
  // The table may have been sized for another channel count, so the smaller of the two bounds each
  // access.
  return static_cast<uint32_t>(std::min<size_t>(channelCount, m_alarm.size()));
}

Json::Value ChannelSummaries::OnlineJson(uint32_t channelCount) const {
  Json::Value list(Json::arrayValue);
  for (uint32_t n = 0; n < channelCount && n < kOnlineChannels; ++n) {
    Json::Value& item = list.append(Json::Value(Json::objectValue));
    item[Json::StaticString("online")] = m_online[n] != 0;
  }
  return list.empty() ? Json::Value() : list;
}

Json::Value ChannelSummaries::AlarmJson(uint32_t channelCount) const {
  // Static keys: jsoncpp keeps their pointer instead of copying the text.
  static const Json::StaticString kKeys[kAlarmCauseCount] = {
      Json::StaticString("hdd"), Json::StaticString("record"),     Json::StaticString("io"),
      Json::StaticString("motion"), Json::StaticString("lens cover"), Json::StaticString("lcd"),
      Json::StaticString("sod"), Json::StaticString("pid"),        Json::StaticString("smart"),
      Json::StaticString("pir")};
  Json::Value list(Json::arrayValue);
  for (uint32_t n = 0; n < EntryCount(channelCount); ++n) {
    Json::Value& item = list.append(Json::Value(Json::objectValue));
    // The key at index k names slot k of the entry, so the order of kKeys must follow the
    // AlarmCause values.
    for (size_t k = 0; k < kAlarmCauseCount; ++k) item[kKeys[k]] = static_cast<int>(m_alarm[n][k]);
  }
  return list.empty() ? Json::Value() : list;
}

bool ChannelSummaries::ApplyVideoLoss(const WireView& r, uint32_t channelCount) {
  bool any = false;
  for (uint32_t n = 0; n < channelCount && n < kOnlineChannels; ++n) {
    if (!AlarmMaskBit(r, n)) continue;
    // A set state bit means the video is lost, hence the inversion. Channels outside the mask keep
    // their flag.
    m_online[n] = AlarmStateBit(r, n) ? 0 : 1;
    any = true;
  }
  return any;
}

void ChannelSummaries::ApplyChannelStatus(const std::vector<ChannelStatusRecord>& records, uint32_t channelCount) {
  constexpr size_t kCurChnState = 36, kVLossState = 41;
  for (uint32_t n = 0; n < channelCount && n < records.size() && n < kOnlineChannels; ++n) {
    // Read as signed bytes, so 0xFF compares as -1.
    const int8_t state = static_cast<int8_t>(records[n][kCurChnState]);
    const int8_t videoLoss = static_cast<int8_t>(records[n][kVLossState]);
    // Online takes both: state 2 and no video loss.
    m_online[n] = state == 2 && videoLoss != 1 ? 1 : 0;
  }
}

bool ChannelSummaries::AlarmChannel(const WireView& r, const SummaryContext& ctx, uint32_t& channel) const {
  // The long form also names channels 32-287 in its extended mask words.
  const uint32_t maskChannels = ctx.longAlarmRecords ? kAlarmMaskChannels : 32;
  bool anyBit = false;
  for (uint32_t n = 0; n < maskChannels; ++n) {
    if (!AlarmMaskBit(r, n)) continue;
    // The lowest named channel that has an entry wins. With 8 channels, mask 0x104 gives channel
    // 2, while 0x100 names only channel 8 and is refused.
    if (n < EntryCount(ctx.channelCount)) {
      channel = n;
      return true;
    }
    anyBit = true;
  }
  // An empty mask means channel 0; a mask naming only channels the device
  // does not have is refused.
  channel = 0;
  return !anyBit;
}

bool ChannelSummaries::AlarmActive(const WireView& r, const SummaryContext& ctx, uint32_t channel) const {
  // The long form carries the state bits of every channel where the short
  // form carries one status word.
  return ctx.longAlarmRecords ? AlarmStateBit(r, channel) : r.S32(4) == 1;
}

bool ChannelSummaries::SetFromStatus(AlarmCause cause, const WireView& r, const SummaryContext& ctx) {
  uint32_t channel = 0;
  // An empty mask yields channel 0 even when the table has no entries, so the index is checked
  // again here.
  if (!AlarmChannel(r, ctx, channel) || channel >= m_alarm.size()) return false;
  m_alarm[channel][cause] = AlarmActive(r, ctx, channel) ? 1 : 0;
  return true;
}

bool ChannelSummaries::ApplyRecordStatus(const WireView& r, const WireView& allStatus, const SummaryContext& ctx) {
  const uint32_t type = r.U32(0);
  const uint32_t mask = r.U32(12);
  uint32_t channel = 0;
  while (channel < 32 && !((mask >> channel) & 1)) ++channel;
  if (channel >= EntryCount(ctx.channelCount)) return false;  // no channel, or one the device lacks
  AlarmEntry& e = m_alarm[channel];
  // Cleared first, so every accepted record status except type 0 with recording on leaves this
  // cause at 0.
  e[kCauseRecord] = 0;
  // The record status word of the all-status data decides which types count. When it is 1, types
  // 5, 6, 14 and 16 clear nothing beyond the record cause.
  if (allStatus.U32(kRecordStatus) == 1) {
    switch (type) {
      case 0: e[kCauseRecord] = 2; break;
      // The latch is shared, so a motion recording on one channel holds back motion alarms for all
      // of them until a type 5 arrives while the status word is not 1, or the state is reset.
      case 2: e[kCauseMotion] = 2; m_motionLatch = 1; break;
      case 3: e[kCauseIo] = 2; m_ioLatch = 1; break;
      case 13: e[kCauseSmart] = 2; break;
      case 15: e[kCausePir] = 2; m_pirLatch = 1; break;
      default: break;
    }
  } else {
    switch (type) {
      case 5: e[kCauseMotion] = 0; m_motionLatch = 0; break;
      case 6: e[kCauseIo] = 0; m_ioLatch = 0; break;
      // Types 13 and 15 set their cause in this branch as well, whatever the status word says.
      case 13: e[kCauseSmart] = 2; break;
      case 14: e[kCauseSmart] = 0; break;
      case 15: e[kCausePir] = 2; m_pirLatch = 1; break;
      case 16: e[kCausePir] = 0; m_pirLatch = 0; break;
      default: break;
    }
  }
  return true;
}

void ChannelSummaries::ApplyAllStatus(const WireView& s, const SummaryContext& ctx) {
  const uint32_t count = EntryCount(ctx.channelCount);
  if (count == 0) return;
  // The disk state belongs to the whole device and is kept in the entry of channel 0.
  m_alarm[0][kCauseHdd] = s.U8(kHddStatus) != 1 ? 2 : 0;
  // One word for the whole device: when it is non-zero, each channel without a smart mark gets
  // smart 1, whatever its own bit says.
  const bool intelligent = s.U32(kIntelligentStatus) != 0;
  for (uint32_t n = 0; n < count; ++n) {
    AlarmEntry& e = m_alarm[n];
    const uint8_t marks = RecordMarks(n < 32 ? s.U8(kRecordCodes + n) : s.U8(kRecordCodesExt + (n - 32)));
    // The five causes are rebuilt from scratch, while the others keep what single alarms wrote.
    // The latches are not touched.
    e[kCauseMotion] = e[kCauseRecord] = e[kCauseIo] = e[kCauseSmart] = e[kCausePir] = 0;
    if (marks & kMarkMotion) e[kCauseMotion] = 2;
    if (marks & kMarkIo) e[kCauseIo] = 2;
    if (marks & kMarkRecord) e[kCauseRecord] = 2;
    // Runs after the marks on purpose: for motion and IO an active bit replaces the 2 with 1. Code
    // 5 with the motion bit set ends as motion 1 and IO 2.
    if (ChannelBit(s, kMotionBits, n)) e[kCauseMotion] = 1;
    if (ChannelBit(s, kPirBits, n)) e[kCausePir] = 1;
    if (ChannelBit(s, kIoBits, n)) e[kCauseIo] = 1;
    if (ChannelBit(s, kSmartBits, n)) e[kCauseSmart] = 1;
    // Smart and PIR go the other way: their mark is applied last, so 2 wins over 1.
    if (marks & kMarkSmart) {
      e[kCauseSmart] = 2;
    } else if (intelligent) {
      e[kCauseSmart] = 1;
    }
    if (marks & kMarkPir) e[kCausePir] = 2;
  }
}

bool ChannelSummaries::ApplyAlarm(uint16_t subtype, const WireView& r, const WireView& allStatus,
                                  const SummaryContext& ctx) {
  if (m_alarm.empty()) return false;  // no accepted login yet
  const bool ipCamera = ctx.deviceType == kDevTypeIpCamera;
  switch (subtype) {
    case kRptPirAlarm:
      // The latch is tested before the update, so a PIR alarm is ignored while a PIR recording
      // holds the cause at 2.
      return ipCamera && m_pirLatch == 0 && SetFromStatus(kCausePir, r, ctx);
    case kRptMotionAlarm:
      return ipCamera && m_motionLatch == 0 && SetFromStatus(kCauseMotion, r, ctx);
    case kRptIoAlarm:
      return ipCamera && m_ioLatch == 0 && SetFromStatus(kCauseIo, r, ctx);
    case kRptIntelPea:
      return SetFromStatus(kCauseLcd, r, ctx);
    case kRptIpcOsc:
      return SetFromStatus(kCauseSod, r, ctx);
    case kRptIntelPeaArea:
      return SetFromStatus(kCausePid, r, ctx);
    case kRptAlarmIntManage:
      // Byte 96 exists only in the long form; a short record ends at byte 36, so the form is
      // tested first.
      if (!ipCamera || (ctx.longAlarmRecords && r.U8(96) == kValidFlagSkipsSmart)) return false;
      return SetFromStatus(kCauseSmart, r, ctx);
    case kRptRecordStatus:
      return ipCamera && ApplyRecordStatus(r, allStatus, ctx);
    case kRptAllStatus:
      // Without this page control bit the all-status report leaves the summary unchanged and false
      // is returned.
      if (!WireView::Bits(ctx.pageControl, kPageControlAlarmSummary, 1)) return false;
      ApplyAllStatus(allStatus, ctx);
      return true;
    default:
      return false;
  }
}

}  // namespace qvwrapper
