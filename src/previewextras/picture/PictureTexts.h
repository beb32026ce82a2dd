// The texts and device pages of the picture settings dialog.
#pragma once

#include <QString>

#include "core/services/QVTextSource.h"
#include "previewextras/picture/PictureRequests.h"

// Names the numbers the picture dialog uses for device messages and for its texts, and turns a
// bookkeeping status into the words of the status line. The text numbers are keys for coreText(),
// which pictureStatusText() calls for the four statuses it knows.
constexpr int kPictureColourMessage = 508;
constexpr int kPictureLightMessage = 715;
constexpr int kPictureOsdMessage = 573;
constexpr int kPictureOsdQueryAll = 1000;
constexpr int kPictureOsdSaveAll = 2000;

// Texts.
constexpr int kPictureTextNameEmpty = 36;
// Off and on fill the light and siren switch boxes in that order, so entry 0 is off and entry 1 is
// on.
constexpr int kPictureTextOff = 70;
constexpr int kPictureTextOn = 75;
constexpr int kPictureTextHigh = 104;
// The two modes become entries 0 and 1 of the light mode box.
constexpr int kPictureTextLightModeA = 123;
constexpr int kPictureTextLightModeB = 124;
constexpr int kPictureTextLow = 130;
constexpr int kPictureTextMiddle = 137;
constexpr int kPictureTextRenameFailed = 141;
constexpr int kPictureTextRenamed = 145;
constexpr int kPictureTextNoStream = 165;
constexpr int kPictureTextNoChannel = 166;
constexpr int kPictureText12Hour = 323;
constexpr int kPictureText24Hour = 324;
constexpr int kPictureTextRelayStop = 996;
// This and the next three repeat numbers held by PictureRequests, so both places must change
// together.
constexpr int kPictureTextSaveFailed = 17;
constexpr int kPictureTextSaved = 18;
constexpr int kPictureTextSending = 19;
constexpr int kPictureTextReadFailed = 51;
constexpr int kPictureTextName = 761;
constexpr int kPictureTextOk = 768;
constexpr int kPictureTextApply = 853;
constexpr int kPictureTextDateFormat = 856;
constexpr int kPictureTextTimeFormat = 857;
constexpr int kPictureTextUseAsClientName = 858;
constexpr int kPictureTextShowName = 859;
constexpr int kPictureTextShowTime = 860;
constexpr int kPictureTextClientName = 861;
constexpr int kPictureTextColourTab = 862;
constexpr int kPictureTextLightTab = 863;
constexpr int kPictureTextDefault = 864;
constexpr int kPictureTextLight = 865;
constexpr int kPictureTextLevel = 866;
constexpr int kPictureTextLightLevel = 867;
constexpr int kPictureTextLightMode = 868;
constexpr int kPictureTextStrobe = 869;
constexpr int kPictureTextSiren = 870;
constexpr int kPictureTextSirenDuration = 871;
constexpr int kPictureTextChroma = 872;
constexpr int kPictureTextContrast = 873;
constexpr int kPictureTextBrightness = 874;
constexpr int kPictureTextSaturation = 875;

// pictureStatusText() compares a PictureRequests status with this header's constants. If the two
// sets drifted apart, a real status would fall through to the empty default, so a mismatch stops
// the build.
static_assert(kPictureTextSaveFailed == PictureRequests::kTextSaveFailed &&
                  kPictureTextSaved == PictureRequests::kTextSaved &&
                  kPictureTextSending == PictureRequests::kTextSending &&
                  kPictureTextReadFailed == PictureRequests::kTextReadFailed,
              "the status line shows the bookkeeping's texts");

// The status line's text of a PictureRequests status.
inline QString pictureStatusText(int status) {
  // kTextNone (0) matches no case and gives an empty string, which clears the status line after a
  // load without failures.
  switch (status) {
    case kPictureTextSaveFailed:
      return coreText(kPictureTextSaveFailed);
    case kPictureTextSaved:
      return coreText(kPictureTextSaved);
    case kPictureTextSending:
      return coreText(kPictureTextSending);
    case kPictureTextReadFailed:
      return coreText(kPictureTextReadFailed);
    default:
      return QString();
  }
}

