// The text ids the face widgets show (coreText).
#pragma once

namespace FaceWidgetTexts {

constexpr int kSelectAll = 230;
constexpr int kSingleFrame = 247;
constexpr int kQuickCompare = 633;
constexpr int kRelayLimit = 996;
constexpr int kPlaybackRefused = 4991;

}  // namespace FaceWidgetTexts
