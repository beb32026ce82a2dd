// The playback windows of the local playback page as its searches see them:
// window w is the window whose window index is w.
#pragma once

#include <QDateTime>
#include <QList>

#include "core/services/QVLocalRecordIndexApi.h"

class qvChannelData;

class QVLocalPlaybackWindows {
 public:
  virtual ~QVLocalPlaybackWindows() = default;
  virtual int windowCount() const = 0;
  virtual bool anyPlaying() const = 0;
  // Empties every window's file list; channels stay.
  virtual void resetFileLists() = 0;
  // Gives window w the channel and the searched span.
  virtual void assign(int w, qvChannelData* channel, const QDateTime& begin, const QDateTime& end) = 0;
  // Appends a day search's files to window w's list.
  virtual void takeFiles(int w, const QList<QVLocalPlayFile>& files) = 0;
  virtual int fileCount(int w) const = 0;
};
