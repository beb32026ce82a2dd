// The text ids of the notices of the record search and the playback control.
#pragma once

namespace SearchTexts {

constexpr int kNoFilesFound = 155;
constexpr int kSomeWindowsEmpty = 156;
constexpr int kNoPermission = 183;
constexpr int kMonthSearchRefused = 229;
constexpr int kOtherVendorInSync = 278;
constexpr int kChannelCount = 285;
constexpr int kMonthWithoutRecords = 825;
constexpr int kWindowsPlaying = 826;
constexpr int kStartAfterEnd = 4650;
constexpr int kSyncJoinFailed = 4651;

}  // namespace SearchTexts
