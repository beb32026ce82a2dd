// The picture size of the video that the zoom and fisheye arithmetic of the
// playback window's tests works on.
#pragma once

#include <QSize>

namespace pbtest {

inline const QSize kVideo(400, 300);

}  // namespace pbtest
