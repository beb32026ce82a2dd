// The face page's small player of one event: it shows the event picture
// with a play mark; Play asks the channel's device for the recording from
// the event time to 10 seconds after it and plays it in place of the
// picture, with pause, single frame, speeds (the slow and fast buttons
// exist but stay hidden), sound and stop. The end of the span, the
// device's logout, the relay's time limit and Stop bring the picture back;
// so does a playback the device refuses, with a notice. A double click on
// the picture or the full-screen button asks the face page for a larger
// player of the same event.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "wrapper/qt/DevSessionHandle.h"

class FacePlayMarkPicWidget;
class QFrame;
class QLabel;
class QTimer;
class SSToolButton;
class Widget_Video;
class devBase;
class qvChannelData;

class QVFacePlaybackWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRelayLimitMs = 300000;
  static constexpr int kEventSpanSecs = 10;
  static constexpr int kNormalStep = 5;

  explicit QVFacePlaybackWidget(QWidget* parent = nullptr);
  // Stops a running playback first, as Stop.
  ~QVFacePlaybackWidget() override;

  // The event to show: its channel (null: none), time and picture. A
  // running playback goes on until Stop.
  void setPlaybackParam(qvChannelData* channel, const QDateTime& eventTime, const QByteArray& picture);

  // The remote playback request of the channel's event: its time to 10
  // seconds after, both written as the time reads (no zone conversion).
  static QByteArray playRequest(quint64 channel, const QDateTime& eventTime);
  // The label of a speed step ("1/16" ... "16"; empty for normal speed).
  static QString speedLabel(int step);

  // Play-mode requests of the open session: "pause" or "normal".
  void pause(const QString& operation);
  // Sends the speed step's mode; the device object's result, -1 without one.
  int setSpeedOrder();
  void openSound();
  void closeSound();

  bool isPlaying() const { return m_bPlaying; }
  bool isPaused() const { return m_bPaused; }
  bool isSingleFrame() const { return m_bSingleFrame; }
  bool isSoundOn() const { return m_bSoundOn; }
  int speedStep() const { return m_nSpeed; }
  void setSpeedStep(int step) { m_nSpeed = step; }
  bool hasSession() const { return bool(m_session); }
  QTimer* relayTimer() const { return m_pRelayTimer; }
  FacePlayMarkPicWidget* picture() const { return m_pWidgetPic; }
  Widget_Video* video() const { return m_pWidgetVideo; }
  QLabel* speedText() const { return m_pLabSpeed; }
  SSToolButton* button(const char* objectName) const;

 signals:
  void OnFullScreenReq();

 public slots:
  void stopPlayBackStream(quint64 devId, qint32 chno);
  void OnSlowBtnClick();
  void OnPlayBtnClick();
  void OnPauseBtnClick();
  void OnStopBtnClick();
  void OnFastBtnClick();
  void OnSingleBtnClick();
  void OnSoundBtnClick();

 protected:
  void customEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildForm();
  SSToolButton* makeButton(const char* objectName, const char* picture);
  void skin(SSToolButton* button, const char* picture);
  void enablePlayingSet(bool on);
  // Slow (-1) and Fast (+1).
  void stepSpeed(int direction);
  void onRelayLimit();
  int sendMode(const QString& operation);

  QFrame* m_pFrameCtrFacePB = nullptr;
  FacePlayMarkPicWidget* m_pWidgetPic = nullptr;
  Widget_Video* m_pWidgetVideo = nullptr;
  SSToolButton* m_pBtnSlow = nullptr;
  SSToolButton* m_pBtnPlay = nullptr;
  SSToolButton* m_pBtnPause = nullptr;
  SSToolButton* m_pBtnStop = nullptr;
  SSToolButton* m_pBtnFast = nullptr;
  SSToolButton* m_pBtnSingle = nullptr;
  SSToolButton* m_pBtnSound = nullptr;
  SSToolButton* m_pBtnFullScreen = nullptr;
  QLabel* m_pLabSpeed = nullptr;

  QPointer<qvChannelData> m_channel;
  QDateTime m_eventTime;
  QPointer<devBase> m_device;
  QMetaObject::Connection m_logoutLink;
  DevSessionHandle m_session;
  int m_nSpeed = kNormalStep;
  bool m_bPlaying = false;
  bool m_bPaused = false;
  bool m_bSingleFrame = false;
  bool m_bSoundOn = false;
  QTimer* m_pRelayTimer = nullptr;
};
