// The recordings a simulated device keeps, as its INI file describes them
// ([records] section, README.md): a daily schedule on listed days for every
// channel, single recordings of one channel, and how playback streams behave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

// Bits of a recording's type (the search filter tests them).
constexpr uint32_t kRecordTypeSchedule = 1;
constexpr uint32_t kRecordTypeMotion = 2;
constexpr uint32_t kRecordTypeAlarm = 4;
constexpr uint32_t kRecordTypeManual = 8;

struct RecordSlot {
  uint32_t startS = 0;  // seconds after midnight (UTC)
  uint32_t seconds = 0;
  uint32_t type = kRecordTypeSchedule;
};

struct RecordingRule {
  uint32_t channel = 0;
  int64_t beginS = 0;  // UTC seconds since 1970
  uint32_t seconds = 0;
  uint32_t type = kRecordTypeSchedule;
};

struct RecordsConfig {
  std::vector<int64_t> days;          // UTC midnights on which every channel records the schedule
  std::vector<RecordSlot> schedule;   // the recordings of such a day
  std::vector<RecordingRule> extra;   // single recordings
  // Frames one "send more" request lets a playback send; 0: no window, the
  // device sends until the client asks it to stop (as devices do).
  uint32_t playWindowFrames = 0;
  bool playPaced = true;              // playback frames go out at the play speed, not at once
  uint32_t playLeadMs = 4000;         // paced: how far ahead of the play clock frames may go out
  bool itemPerType = false;           // a day search lists a recording once per bit of its type
};

// One key of the [records] section; false for an unknown key or a bad value.
bool ApplyRecordsKey(RecordsConfig& records, const std::string& key, const std::string& value);
// After the whole file is read: channels exist, lengths are not 0, and no two
// recordings of a channel overlap. False with the reason.
bool ValidateRecords(const RecordsConfig& records, uint32_t channels, std::string& error);

// "2024-05-01" to its UTC midnight; false when it is no date.
bool ParseUtcDay(const std::string& text, int64_t& midnightS);

}  // namespace devsim
