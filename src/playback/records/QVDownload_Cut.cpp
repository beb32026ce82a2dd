/*
 * Builds a download request whose bounds are in time order, whichever end was marked first.
 */
#include "playback/records/QVDownload_Cut.h"

#include "playback/records/RecordTimes.h"

QVDownload_Cut makeDownloadCut(int wndIndex, const DateTime& oneEnd, const DateTime& otherEnd,
                               qvChannelData* channel, QList<_recfile_info_t>* recFiles) {
  QVDownload_Cut cut;
  cut.nWndIndex = wndIndex;
  // Marked from 10:00 back to 09:00, the comparison gives 1 and the ends swap; equal ends give an
  // empty span.
  const bool inOrder = compareDateTime(oneEnd, otherEnd) <= 0;
  cut.beginTime = inOrder ? oneEnd : otherEnd;
  cut.endTime = inOrder ? otherEnd : oneEnd;
  cut.pChannel = channel;
  cut.pRecFiles = recFiles;
  return cut;
}
