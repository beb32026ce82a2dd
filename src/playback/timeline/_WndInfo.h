// One playback window's entry of the time line: its pointer and its list of
// found record files (owned by the time line).
#pragma once

#include <QColor>
#include <QList>
#include <QTime>

#include "playback/records/_recfile_info_t.h"

struct _WndInfo {
  bool bFlag = false;         // carried along into a fisheye time line
  bool bShowPointer = false;  // the window's pointer is drawn
  QTime tmPointer;            // null when never set
  QColor clrPointer;          // carried along into a fisheye time line
  QList<_recfile_info_t>* pRecFiles = nullptr;  // sorted by begin
};
