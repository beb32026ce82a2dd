// What the X screen shows inside a cell fed by the device simulator: the
// channel number and colour the simulator drew into its pictures.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include "devsim/DevSimPicture.h"

namespace previewtest {

// The player stretches the picture over the cell, so the cell's area of the
// screenshot is first scaled back to the stream's picture size.
devsim::PictureReading readCell(const QImage& shot, const QRect& cell, const QSize& picture);

}  // namespace previewtest
