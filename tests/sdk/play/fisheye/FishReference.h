// What the fisheye renders are checked against: a synthetic fisheye picture
// (a known grid of latitude rings and longitude spokes on the sphere, seen
// through the lens model the renderer assumes) and a CPU reference that
// computes, for every output pixel, the sphere direction the view shows
// there and samples the picture where that direction lies. It is written
// from the projections themselves (inverted by hand, per model), not from
// the renderer's meshes and matrices.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/play/render/RenderTestUtil.h"
#include "sdk/play/fisheye/QVFishEye.h"

namespace fishtest {

// size x size I420 picture. The lens: a direction at polar angle a from the
// axis lies at radius sin(a / 1.2) / 0.966 of the half size; azimuth p is
// measured from up towards the right. Content: dark ground, hue by azimuth,
// bright smooth lines every 15 degrees of a and every 30 degrees of p.
rendertest::OwnedPicture MakeFisheyeGrid(int size);

// Reference frame (RGBA rows, top row first) of a block drawn into a
// width x height range: the views of ceiling and desktop combinations
// (PTZ, 360 panorama, fisheye circle, the flat picture), without outlines.
std::vector<uint8_t> ReferenceFrame(const qvFISHEYE_ATTR_S& block, const rendertest::OwnedPicture& picture,
                                    int width, int height);

struct Difference {
  double meanAbs = 0;      // mean absolute difference over all channels
  double fractionNear = 0;  // share of pixels whose channels all lie within the tolerance
  int worst = 0;
};
Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance);

}  // namespace fishtest
