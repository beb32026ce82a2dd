// One channel's recording in a window of its own: the picture of one
// playback window, the fisheye mount and display-mode panel beside it, a
// control bar under it and a one-row time line at the bottom.
//
// Two callers, told apart by the mode given to the constructor:
//  - 0, the playback page: it hands the window a page window's channel,
//    index, record segments and start information, then shows it; the
//    panel's display mode dewarps the picture, and the fisheye button stops
//    the window and asks the page (restoreRequest) to show its grid again.
//  - 1, the face page: searchRecFile searches the channel's main-stream
//    files around an event's time, draws them on the time line and plays
//    from the event time; the window is then a plain one-channel player.
//
// The window owns its searches: each gets a number the device object hands
// back with its replies, and a reply whose number is no longer listed (its
// search was replaced or ended) is dropped. Main thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <map>

#include "widgets/Widget_DialogBase.h"
#include "wrapper/qt/DevSessionHandle.h"

class QTimer;
class Widget_Playback_Video;
class Widget_Playback_TimeCtrl;
class QVFisheyeModeWidget;
class qvChannelData;
struct _WndInfo;
namespace Ui {
class Widget_Playback_Fisheye;
}

class Widget_Playback_Fisheye : public Widget_DialogBase {
  Q_OBJECT

 public:
  static constexpr int kSearchTimeoutMs = 90000;

  Widget_Playback_Fisheye(QWidget* parent, qint64 mode);
  // Stops the playback window and the search before the form goes.
  ~Widget_Playback_Fisheye() override;

  // Mode 0: the page window's channel and index; the window opens its
  // fisheye display.
  void SetPBChannel(qvChannelData* ch, int wndIndex);
  // Mode 0: the time line shows the record segments of the page window.
  void SetRecordFile(_WndInfo* info);
  // Stores the start information on the playback window and plays.
  void setStartRecoedInfo(QString beginTime, QString endTime, QString streamType, uint recordType);
  // Mode 1: searches the channel's files 300 s around the time; the results
  // go to the time line under wndIndex and playback starts at the time.
  void searchRecFile(qvChannelData* ch, int wndIndex, QDateTime time);
  void setPlayOrPauseState(bool playing);
  void updateSpeed(uint code);

  // Test access.
  Widget_Playback_Video* videoWidget() const;
  Widget_Playback_TimeCtrl* timeLine() const;
  QVFisheyeModeWidget* modePanel() const;
  QWidget* control(const char* name) const;
  int fisheyeMode() const { return m_fisheyeMode; }
  int pendingSearches() const { return static_cast<int>(m_contexts.size()); }
  QTimer* searchTimer() const { return m_searchTimer; }

 signals:
  void restoreRequest();

 public slots:
  void playOrPause();
  void openFisheye();
  void StartWaitForDialg() {}
  void StopWaitForDialg();
  void searchTimeOut();

 protected:
  void customEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A started search: the window index its files go to on the time line.
  struct SearchContext {
    int wndIndex = 0;
  };

  void initByMode();
  void skinButtons();
  void createConnections();
  void toggleSound();
  void toggleRecord();
  void leave();
  void onSearchEnd(int wndIndex);

  Ui::Widget_Playback_Fisheye* ui;
  Widget_Playback_Video* m_video = nullptr;
  const qint64 m_mode;
  int m_finishedSearches = 0;
  QTimer* m_searchTimer = nullptr;
  QDateTime m_targetTime;
  std::map<quint64, SearchContext> m_contexts;  // the running searches by number
  DevSessionHandle m_search;                      // the one search the window runs
  qvChannelData* m_channel = nullptr;
  int m_fisheyeMode = 0;
};
