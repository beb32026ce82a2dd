// The program's single-file player as the pages that open a local record
// file reach it (the file management page, the alarm list): local playback
// registers it with the service registry under this interface.
#pragma once

#include <QString>

class QVVideoPlayerApi {
 public:
  virtual ~QVVideoPlayerApi() = default;
  // Shows the player with the file playing; nothing for an empty path or
  // while the player shows already.
  virtual void openVideo(const QString& path) = 0;
};
