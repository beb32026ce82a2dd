/*
 * Finds the cell that shows the reported channel and hands it the report, or drops the report.
 */
#include "preview/cell/PreviewAlarmView.h"

#include "preview/cell/PreviewMap.h"
#include "preview/cell/PreviewVideo.h"

void PreviewAlarmView::videoLostForVideoScreen(quint64 deviceId, int channel, bool lost) {
  // The key holds only 16 bits: unchecked, channel 65536 would wrap to 0 and reach another
  // channel's cell.
  if (channel < 0 || channel > 0xFFFF) return;
  devch_index key;
  key.devId = static_cast<qint64>(deviceId);
  key.chNo = static_cast<quint16>(channel);
  if (PreviewVideo* cell = PreviewMap::getPreviewVideo(key)) cell->videoLostForVideoScreen(lost);
}

void PreviewAlarmView::updatePreviewPic(qvChannelData* channel, int messageType, int status) {
  if (PreviewVideo* cell = channel ? PreviewMap::getPreviewVideo(channel) : nullptr)
    cell->updatePreviewPic(messageType, status);
}
