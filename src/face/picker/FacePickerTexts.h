// The text ids the picture source dialog and the device picture picker show
// (coreText).
#pragma once

namespace FacePickerTexts {

constexpr int kPageFrom1 = 195;
constexpr int kName = 486;
constexpr int kNoChannel = 626;
constexpr int kPickerTitle = 631;
constexpr int kOk = 754;
constexpr int kCancel = 755;
constexpr int kSearch = 764;
constexpr int kSelectAll = 795;
constexpr int kStartTime = 798;
constexpr int kEndTime = 799;
constexpr int kChannels = 921;
constexpr int kDay = 999;
constexpr int kDays = 1000;
constexpr int kWeek = 1001;
constexpr int kMonth = 1002;
constexpr int kSnappedFaces = 1003;
constexpr int kPageFrom1To = 4992;

}  // namespace FacePickerTexts
