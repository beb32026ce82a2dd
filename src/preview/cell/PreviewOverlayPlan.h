// What a live cell draws over one picture, decided from a copy of its state:
// the alarm mark, the recording mark and the zoom rectangle, or in the
// edition with the status marks only that row. Pure, so the draw callback
// can take the copy under its lock and tests can check the drawing as data.
#pragma once

#include <QList>
#include <QRect>

#include "preview/cell/PreviewOverlayGeometry.h"

namespace previewoverlay {

struct OverlayState {
  int width = 0, height = 0;  // the cell's size in pixels
  bool statusMarksEdition = false;  // the Bivor edition's row of status marks
  bool firstPicture = false;
  bool sessionOpen = false;
  bool channelBound = false;
  bool zoomOn = false;
  QRect zoomDrawing;  // the zoom rectangle being drawn
  bool alarmShown = false;
  int alarmPicture = -1;  // index in the standard set
  int standardCount = 0;  // pictures of the standard set uploaded
  int secondCount = 0;    // pictures of the second set uploaded
  int recordState = 0;
  bool motionFlag = false, ioFlag = false, pirFlag = false;
  int hddStatus = 0;
};

struct OverlayDraw {
  enum Kind { Picture, ZoomRect } kind = Picture;
  bool secondSet = false;  // the picture is of the second set
  int picture = -1;        // index in its set
  MarkRect rect;           // cell pixels
  bool operator==(const OverlayDraw& o) const {
    return kind == o.kind && secondSet == o.secondSet && picture == o.picture && rect == o.rect;
  }
};

// The draws for one picture, in order; alarmLeft receives the alarm mark's
// left edge (0 when no alarm mark is drawn).
QList<OverlayDraw> planOverlay(const OverlayState& s, int* alarmLeft = nullptr);

}  // namespace previewoverlay
