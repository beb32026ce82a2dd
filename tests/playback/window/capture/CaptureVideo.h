// The picture size of the video that the zoom and fisheye arithmetic of the
// playback window's tests works on, and how near a zoom rectangle's
// fractions of it must come to the expected ones.
#pragma once

#include <QSize>

namespace pbtest {

inline const QSize kVideo(400, 300);
constexpr float kZoomEps = 1e-4f;

}  // namespace pbtest
