// One playback window of the page as the playback control sees it: its
// index, play state, row of the time line, session and device object.
#pragma once

#include "playback/control/PlaybackWindowPort.h"

class Widget_Playback_TimeCtrl;
class Widget_Playback_Video;

class PageWindowPort : public PlaybackWindowPort {
 public:
  PageWindowPort(Widget_Playback_Video* window, Widget_Playback_TimeCtrl* timeCtrl)
      : m_window(window), m_timeCtrl(timeCtrl) {}

  int windowIndex() const override;
  bool isPlaying() const override;
  bool hasRecords() const override;
  void play(bool sync) override;
  void stop() override;
  void* session() const override;
  devBase* device() const override;
  void seek(const QTime& time) override;

 private:
  Widget_Playback_Video* m_window;
  Widget_Playback_TimeCtrl* m_timeCtrl;
};
