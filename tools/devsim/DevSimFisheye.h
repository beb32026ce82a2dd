// The picture of a fisheye channel: what a ceiling fisheye camera would see
// of a room painted with a known grid, through the lens model the player's
// dewarping assumes. Inside the circle inscribed in the picture, a direction
// at polar angle a (from the lens axis) lies at radius sin(a / 1.2) / 0.966 of
// the half size, at azimuth p measured from up towards the right. The ground
// has four quadrant colours by azimuth (0-90 red, 90-180 green, 180-270 blue,
// 270-360 yellow), crossed by white rings every 15 degrees of a and white
// spokes every 30 degrees of p; outside the circle the picture is black.
#pragma once

#include <cstdint>

#include "devsim/DevSimPicture.h"

namespace devsim {

// The quadrant colours, by azimuth quarter from up towards the right.
extern const Rgb kFisheyeQuadrants[4];

// The quadrant whose colour is nearest to a shown pixel, or -1 when none is
// near (a grid line, the black outside, a scaled edge).
int NearestFisheyeQuadrant(int r, int g, int b);

void DrawFisheyePicture(I420Picture& pic);

}  // namespace devsim
