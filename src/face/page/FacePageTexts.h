// The text ids the face page, its picture source dialog and the face
// device page show (coreText).
#pragma once

namespace FacePageTexts {

constexpr int kOk = 45;
constexpr int kCancel = 151;
constexpr int kPageFrom1 = 195;
constexpr int kType = 492;
constexpr int kStopPlaybackFirst = 625;
constexpr int kNoChannel = 626;
constexpr int kAddPicturesTitle = 628;
constexpr int kChooseFiles = 630;
constexpr int kEnterName = 632;
constexpr int kStartTime = 798;
constexpr int kEndTime = 799;
constexpr int kChannels = 921;
constexpr int kFullScreenOpen = 1160;
constexpr int kEventPlaybackTitle = 4996;
constexpr int kNoEventChannel = 4997;
constexpr int kFaceGroups = 797;
constexpr int kSelectAll = 795;
constexpr int kSimilarity = 796;
constexpr int kSearch = 764;
constexpr int kId = 997;
constexpr int kReturn = 801;
constexpr int kManualCompare = 998;
constexpr int kFaceDevices = 804;
constexpr int kPageFrom1To = 4992;
constexpr int kNotAPicture = 4993;
constexpr int kLocalPictures = 791;
constexpr int kDevicePictures = 792;

}  // namespace FacePageTexts
