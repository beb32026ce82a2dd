// What the page's playback control needs of one playback window: the
// page's windows answer through it, so the control's logic runs without
// widgets.
#pragma once

class QTime;
class devBase;

class PlaybackWindowPort {
 public:
  virtual ~PlaybackWindowPort() = default;
  virtual int windowIndex() const = 0;
  virtual bool isPlaying() const = 0;
  // The window's row of the time line has entries.
  virtual bool hasRecords() const = 0;
  // Opens the window's session; sync: as a member of a synchronous group.
  virtual void play(bool sync) = 0;
  virtual void stop() = 0;
  // The open session and its device object (null when none).
  virtual void* session() const = 0;
  virtual devBase* device() const = 0;
  virtual void seek(const QTime& time) = 0;
};
