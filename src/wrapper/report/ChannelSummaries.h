// The two per-channel summaries of a logged-in device: which channels are
// online ("QVSDKChannelStatus") and which alarm and record causes are active
// on each ("QVSDKAlarmStatus"), updated from the reports.
#pragma once

#include <json/json.h>

#include <array>
#include <cstdint>
#include <vector>

#include "wrapper/WireRecord.h"
#include "wrapper/report/ChannelStatusRecords.h"

namespace qvwrapper {

// Positions of an alarm state entry (each 0, 1 active, or 2 recording for it).
enum AlarmCause : uint8_t {
  kCauseHdd,
  kCauseRecord,
  kCauseIo,
  kCauseMotion,
  kCauseLensCover,  // never set
  kCauseLcd,
  kCauseSod,
  kCausePid,
  kCauseSmart,
  kCausePir,
  kAlarmCauseCount
};

// What the alarm rules read of the device information.
struct SummaryContext {
  uint32_t deviceType = 0;
  bool longAlarmRecords = false;
  uint32_t pageControl = 0;
  uint32_t channelCount = 0;
};

class ChannelSummaries {
 public:
  static constexpr size_t kOnlineChannels = 256;
  using AlarmEntry = std::array<uint8_t, kAlarmCauseCount>;

  void ClearOnline() { m_online.fill(0); }
  void SetAllOnline(uint32_t channelCount);
  // A zeroed entry per channel and cleared latches (each accepted login).
  void ResetAlarmState(uint32_t channelCount);
  void FreeAlarmState() { m_alarm.clear(); }

  // Null when there is no channel to list.
  Json::Value OnlineJson(uint32_t channelCount) const;
  Json::Value AlarmJson(uint32_t channelCount) const;

  // The online flags of a video loss report (long form); true when its mask
  // named at least one channel.
  bool ApplyVideoLoss(const WireView& longRecord, uint32_t channelCount);
  // The online flags of the stored channel status records.
  void ApplyChannelStatus(const std::vector<ChannelStatusRecord>& records, uint32_t channelCount);
  // The alarm state rules of one report; true when the state was acted on
  // (and "QVSDKAlarmStatus" is due). `allStatus` is the stored all-status
  // record, already updated for a 610 report.
  bool ApplyAlarm(uint16_t subtype, const WireView& record, const WireView& allStatus, const SummaryContext& ctx);

  const AlarmEntry* Entry(uint32_t channel) const { return channel < m_alarm.size() ? &m_alarm[channel] : nullptr; }
  bool Online(uint32_t channel) const { return channel < kOnlineChannels && m_online[channel] != 0; }

 private:
  // The channel an alarm record names, or false when it names none below
  // the channel count.
  bool AlarmChannel(const WireView& record, const SummaryContext& ctx, uint32_t& channel) const;
  bool AlarmActive(const WireView& record, const SummaryContext& ctx, uint32_t channel) const;
  bool SetFromStatus(AlarmCause cause, const WireView& record, const SummaryContext& ctx);
  bool ApplyRecordStatus(const WireView& record, const WireView& allStatus, const SummaryContext& ctx);
  void ApplyAllStatus(const WireView& allStatus, const SummaryContext& ctx);
  uint32_t EntryCount(uint32_t channelCount) const;

  std::array<uint8_t, kOnlineChannels> m_online{};
  std::vector<AlarmEntry> m_alarm;
  uint8_t m_motionLatch = 0;
  uint8_t m_ioLatch = 0;
  uint8_t m_pirLatch = 0;
};

}  // namespace qvwrapper
