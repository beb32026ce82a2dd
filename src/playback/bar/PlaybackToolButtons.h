// The playback tool buttons that the page, its control bar and the fisheye
// window share: their tooltip text ids and how a button takes its picture.
#pragma once

#include <QString>

#include "core/services/QVResourcePaths.h"
#include "widgets/SSToolButton.h"

constexpr int kTextSnapshot = 30;
constexpr int kTextClip = 41;
constexpr int kTextPause = 178;
constexpr int kTextPlay = 193;
constexpr int kTextRecord = 207;
constexpr int kTextSound = 256;
constexpr int kTextZoom = 318;

// The picture (a name below the skin) as the button's strip of frames;
// kind 6 is the plain tool button, 0 the speed button.
inline void skin(SSToolButton* button, const char* picture, int kind = 6) {
  button->setBorderImage(pngResUrl(QLatin1String(picture)), 3, 48, kind, 0);
}
