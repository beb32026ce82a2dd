// The two picture dialogs a live cell opens over its channel: the fisheye
// window and the channel's picture settings. Their pages come with the
// fisheye window and the live-view extras, which install this service;
// without them neither dialog opens.
#pragma once

#include <array>

class devBase;
class qvChannelData;

class QVPreviewDialogsApi {
 public:
  virtual ~QVPreviewDialogsApi() = default;
  // Runs the fisheye window on the channel modally; buttons: the cell's
  // fisheye button record, given to the window and read back when it closes.
  virtual void runFisheye(qvChannelData* /*channel*/, std::array<int, 5>& /*buttons*/) {}
  // Runs the channel's picture-settings dialog modally.
  virtual void runPictureSettings(devBase* /*device*/, qvChannelData* /*channel*/) {}
};
