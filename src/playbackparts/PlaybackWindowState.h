// What both playback windows, remote playback's and local playback's, hold
// of their play, under the names the remote window's readers know: the
// window's place in its grid, its speed code and the steps of the slower
// and faster ladders, its play state, whether it plays, is paused, records a
// clip, has its sound on or steps single frames, whether its control bar is
// shown and how high it is, the files of the clip being recorded, the kind
// of the last frame, the channel shown and the clock of the title's play
// time. The windows derive from it and choose what their callers may read.
#pragma once

#include <QString>

class PlaybackTitleClock;
class qvChannelData;

class PlaybackWindowState {
 public:
  // The normal speed code (1 to 9: 1/16 to 16 times).
  static constexpr int kNormalSpeed = 5;
  // Play states: stopped; paused, stepped speed or single frames; normal play.
  enum PlayState { Stopped = 0, Stepped = 1, Normal = 2 };

 protected:
  PlaybackWindowState() = default;
  ~PlaybackWindowState() = default;
  PlaybackWindowState(const PlaybackWindowState&) = delete;
  PlaybackWindowState& operator=(const PlaybackWindowState&) = delete;

  // Back to the normal speed: the speed code and both ladders' steps.
  void resetSpeeds() { m_speedCode = m_slowerStep = m_fasterStep = kNormalSpeed; }

  int m_wndIndex = -1;
  int m_speedCode = kNormalSpeed;
  int m_slowerStep = kNormalSpeed;  // 1 to 4 on the slower ladder, 5 = not stepped
  int m_fasterStep = kNormalSpeed;  // 6 to 9 on the faster ladder, 5 = not stepped
  int m_playState = Stopped;
  int m_ctrlBarHeight = 30;  // the last height the control bar gave
  bool m_bPlaying = false;
  bool m_bPaused = false;
  bool m_bRecording = false;  // a clip is being recorded
  bool m_bSoundOn = false;
  bool m_bSingleFrame = false;     // kept by stop, cleared by the next speed change
  bool m_bCtrlBarEntered = false;  // the control bar is shown
  QString m_clipPicturePath;
  QString m_clipRecordPath;
  QString m_frameType = QStringLiteral("normal frame");  // "normal frame" or "fisheye frame"
  qvChannelData* m_channel = nullptr;  // not owned
  PlaybackTitleClock* m_clock = nullptr;  // a child of the window
};
