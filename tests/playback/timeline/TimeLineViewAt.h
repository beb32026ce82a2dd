// A time line's scale set up as the widget sets it: a zoom level, the tick
// width of a widget width, moved later by whole ticks and dragged by an
// offset in pixels.
#pragma once

#include "playbackparts/TimeLineView.h"

namespace pbtest {

inline TimeLineView viewAt(int zoomLevel, int width, int firstTick = 0, int offset = 0) {
  TimeLineView view;
  view.zoomLevel = zoomLevel;
  TimeLine::zoomChange(view);
  view.tickWidth = TimeLine::tickWidthForWidth(width);
  for (int i = 0; i < firstTick; ++i) TimeLine::stepLater(view);
  view.offset = offset;
  return view;
}

}  // namespace pbtest
