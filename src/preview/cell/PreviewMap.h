// Which live cell shows a channel: by channel node, and by (device ID,
// channel number) for the reports of devices. Cells register when they bind
// a channel and unregister when they let it go, and leave the map entirely
// before they are freed (forgetVideo), so no entry outlives its cell. Main
// thread only.
#pragma once

#include <QMap>

#include "preview/cell/devch_index.h"

class PreviewVideo;
class qvChannelData;

class PreviewMap {
 public:
  PreviewMap() = delete;

  // The first registration of a channel node stays until it is removed.
  static void mapChToVideo(qvChannelData* ch, PreviewVideo* cell);
  static PreviewVideo* getPreviewVideo(qvChannelData* ch);
  static PreviewVideo* getPreviewVideo(devch_index& key);
  static void breakChToVideoMap(qvChannelData* ch);
  // Removes every entry that leads to the cell (the cell is being freed).
  static void forgetVideo(PreviewVideo* cell);

  static QMap<qvChannelData*, PreviewVideo*> channelToVideo;
  static QMap<devch_index, PreviewVideo*> chToVideo;
};
