// One found record file of one playback window: the time line keeps a list
// of them per window and owns it; the download table writes the download
// state and progress into the entries in place. A plain value.
//
// Its detail is the record item of the device's day search
// (RecordDetailRsp: item size, begin, end, record type, file size), rebuilt
// by the search from the reply's text.
#pragma once

#include <QColor>

#include "core/RecordDetailRecord.h"

struct _recfile_info_t {
  // 0 when built; the download table writes 0 unchecked, 1 checked and
  // waiting, 2 downloading, 3 finished.
  int nDownloadState = 0;
  int nFileIndex = 0;  // the "index" the day search gave the file
  int nDownloadPercent = 0;
  QColor fillColor;  // the span's colour on the time line, by record type
  // Already clipped to the searched day and span; 28 the item's size.
  RecordDetailRsp detail{28, {}, {}, 0, 0};
};
