// One request of the download by time: a window's channel and record list
// and the span to fetch, built by the page's clip command for each window
// that takes part.
#pragma once

#include <QList>

#include "playback/records/_recfile_info_t.h"

class qvChannelData;

struct QVDownload_Cut {
  int nWndIndex = 0;
  DateTime endTime{};    // the later bound
  DateTime beginTime{};  // the earlier bound
  qvChannelData* pChannel = nullptr;             // not owned
  QList<_recfile_info_t>* pRecFiles = nullptr;  // the time line's list; not owned
};

// The request for a span marked from one end to the other in either
// direction: the later end always becomes endTime.
QVDownload_Cut makeDownloadCut(int wndIndex, const DateTime& oneEnd, const DateTime& otherEnd,
                               qvChannelData* channel, QList<_recfile_info_t>* recFiles);
