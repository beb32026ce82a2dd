// The player of the recording around an event as the face page reaches it:
// remote playback registers it with the service registry under this
// interface, so that the face page opens one without including that page.
#pragma once

#include <QDateTime>

class QWidget;
class qvChannelData;

class QVEventPlayerApi {
 public:
  virtual ~QVEventPlayerApi() = default;
  // A player without parent, owned by the caller, that searches the
  // channel's recordings from 300 s before to 300 s after the time and
  // plays from it.
  virtual QWidget* makeEventPlayer(qvChannelData* channel, const QDateTime& time) = 0;
};
