// The text ids and skin pictures of the single-file player.
#pragma once

namespace openvideo {

// These ids go to coreText, which supplies the words for the player's button tips, its idle clock
// label and its failure notices, so a changed id changes what the operator reads.
constexpr int kTextPlay = 193;
constexpr int kTextPause = 178;
constexpr int kTextStop = 269;
constexpr int kTextSlow = 249;
constexpr int kTextFast = 82;
constexpr int kTextSingleFrame = 247;
constexpr int kTextFisheye = 88;
constexpr int kTextZoom = 318;
constexpr int kTextSnapshot = 30;
constexpr int kTextSound = 281;
constexpr int kTextAddFile = 1139;
constexpr int kTextRemoveFile = 4884;
constexpr int kTextClearFiles = 1068;
constexpr int kTextShowList = 1140;
constexpr int kTextHideList = 819;
constexpr int kTextIdleTime = 675;
constexpr int kTextAviRefused = 678;
constexpr int kTextFileRefused = 679;
constexpr int kTextSoundOnFailed = 680;
constexpr int kTextSoundOffFailed = 681;
constexpr int kTextSnapshotFailed = 682;

// The picture names become button images through pngResUrl. The sound button starts with the mute
// picture.
constexpr const char* kPictureMute = "playback/Controlbar_mute";
constexpr const char* kPictureVolume = "playback/Controlbar_volume";
// Shown means that the list is visible now, so this picture sits on the button that hides it.
constexpr const char* kPictureListShown = "playback/LeftTimeline";
constexpr const char* kPictureListHidden = "playback/RightTimeline";

// The status that ends a file.
constexpr const char* kStatusPlayEnd = "file play end";

}  // namespace openvideo
