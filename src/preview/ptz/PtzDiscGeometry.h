// The geometry of the PTZ direction disc, apart from its widget: which
// direction a point of the disc stands for, and the border-image slices that
// cut the disc picture into its frames.
#pragma once

#include <QPoint>
#include <QStringList>

namespace ptzdisc {

// Directions clockwise from "up", the centre (automatic scan) as 5.
enum Direction {
  kNone = 0,
  kUp = 1,
  kUpRight = 2,
  kRight = 3,
  kDownRight = 4,
  kCentre = 5,
  kDown = 6,
  kDownLeft = 7,
  kLeft = 8,
  kUpLeft = 9,
};

// The direction of a point on a disc of width x height pixels: kCentre
// within 20 pixels of the middle, a sector of the outer ring, or kNone
// between the centre and the ring, outside the disc, or on a sector
// boundary no sector takes.
int directionAt(const QPoint& point, int width, int height);

// One slice text ("top right bottom left" border widths) per square frame of
// frameSize pixels in a width x height picture, row by row.
QStringList frameSlices(int width, int height, int frameSize);

}  // namespace ptzdisc
