// The fisheye page of local playback: one large playback window of its own
// beside the fisheye mode panel, a control bar and a one-row time line. The
// page takes over a grid window's files (the grid window stops), plays them
// in a session of its own in the chosen fisheye layout, and on close stops
// that session and asks the local playback page to return to its grid,
// where the source window goes on from the moment this page reached.
#pragma once

#include <QString>
#include <QTime>

#include "widgets/Widget_DialogBase.h"

class QFrame;
class QVFisheyeModeWidget;
class SSToolButton;
class Widget_LocalPlayback_TimeCtrl;
class Widget_LocalPlayback_Video;

class Widget_LocalPlayback_Fisheye : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit Widget_LocalPlayback_Fisheye(QWidget* parent = nullptr);
  ~Widget_LocalPlayback_Fisheye() override;

  // Takes over the grid window: it stops, this page's window plays its files.
  void SetCurPlayVideoInfo(Widget_LocalPlayback_Video* source);
  void setPlayOrPauseState(unsigned char playing);
  void updateSpeed(unsigned int code);
  // The time of day the page's window had reached when the page closed
  // (invalid before any picture).
  QTime reachedTime() const { return m_reached; }

  Widget_LocalPlayback_Video* videoWidget() const { return m_video; }
  Widget_LocalPlayback_TimeCtrl* timeCtrl() const { return m_timeCtrl; }
  QVFisheyeModeWidget* modePanel() const { return m_panel; }
  SSToolButton* button(const char* objectName) const;
  int lastMode() const { return m_lastMode; }
  const QString& playPicture() const { return m_playPicture; }
  const QString& speedPicture() const { return m_speedPicture; }

 public slots:
  void playOrPause();
  // The close sequence (fisheyeBtn): stop, panel reset, row emptied, restoreRequest.
  void closePage();

 signals:
  void restoreRequest();

 private:
  void InitWindows();
  void CreateConnection();
  void skin(SSToolButton* b, const QString& tip, const QString& picture, int kind = 6);
  void toggleSound();
  void toggleRecord();

  int m_lastMode = 0;
  QTime m_reached;
  QString m_playPicture;
  QString m_speedPicture;
  QVFisheyeModeWidget* m_panel = nullptr;
  Widget_LocalPlayback_Video* m_video = nullptr;
  QFrame* m_pControlBar = nullptr;
  Widget_LocalPlayback_TimeCtrl* m_timeCtrl = nullptr;
  SSToolButton* m_slowBtn = nullptr;
  SSToolButton* m_playBtn = nullptr;
  SSToolButton* m_stopBtn = nullptr;
  SSToolButton* m_fastBtn = nullptr;
  SSToolButton* m_singleBtn = nullptr;
  SSToolButton* m_speedBtn = nullptr;
  SSToolButton* m_fisheyeBtn = nullptr;
  SSToolButton* m_soundBtn = nullptr;
  SSToolButton* m_captureBtn = nullptr;
  SSToolButton* m_recordBtn = nullptr;
};
