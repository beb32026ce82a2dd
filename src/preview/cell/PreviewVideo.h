// The live picture of one grid cell: binds to one channel, asks the channel's
// device object for a preview session that renders into its picture widget,
// follows the session's status events, stops when its device logs out or the
// channel loses video and starts again when the video returns, and in relay
// mode ends the stream after five minutes. A cell leaves the channel-to-cell
// map before it is freed.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

#include "wrapper/qt/DevSessionHandle.h"

class DeviceIteminfo;
class PreviewOverlay;
class PreviewVideoFrame;
class QTimer;
class QVVideoScreen;
class VideoScreen;
class devBase;
class qvChannelData;

class PreviewVideo : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRelayStopMs = 300000;
  static constexpr int kNoVendor = 4;

  // frame: the owning cell frame (null for the small live views).
  PreviewVideo(PreviewVideoFrame* frame, QWidget* parent);
  ~PreviewVideo() override;

  void setPreviewChannel(qvChannelData* ch);
  void startPreview();
  // Stops the session; without pause also lets the channel go.
  void stopVideo(bool pause);
  void pausePlayer() { stopVideo(true); }
  void setChStateForStop(bool pause);
  // Switches a playing cell to the main (0), sub (1) or mobile (2) stream.
  void setStreamType(int type);

  qvChannelData* channel() const { return m_pChannel; }
  DeviceIteminfo* device() const { return m_pDevice; }
  bool isPlaying() const { return m_bPlaying; }
  void* session() const { return m_session.get(); }
  int streamType() const { return m_nStreamType; }
  int vendorType() const { return m_nVendorType; }
  PreviewVideoFrame* frame() const { return m_pFrame; }
  VideoScreen* pictureWidget() const { return m_pVideoScreen; }
  QTimer* relayTimer() const { return m_pRelayTimer; }
  bool isZoomOn() const { return m_bZoom; }
  bool pagePaused() const { return m_bPagePause; }
  void setPagePaused(bool paused) { m_bPagePause = paused; }

  QVVideoScreen* screen() const { return m_pScreen; }
  void setScreen(QVVideoScreen* screen) { m_pScreen = screen; }

  // Cells on the main stream in device-login mode.
  static int s_mainStreamNum;

  // Overlays, digital zoom, display ratio and the picture dialogs.
  // Sets (on 1) or clears (on 0) one alarm type of the channel's mark.
  void updatePreviewPic(int type, int on);
  void Zoom();
  void swtichDisplayScale(int kind);
  // Asks the device for the channel's colour values (block 508) through the
  // device command executor; the answer replaces the values getRgbInfo gives.
  static constexpr int kRgbMessage = 508;
  void queryRgbInfo();
  // The last colour values read, and a fresh read of them.
  void getRgbInfo(unsigned char& colour, unsigned char& brightness, unsigned char& contrast,
                  unsigned char& saturation, unsigned char& sharpness, unsigned char& colourMode);
  void setRgbInfo(unsigned char colour, unsigned char brightness, unsigned char contrast, unsigned char saturation,
                  unsigned char sharpness, bool reset);
  void openFisheye();
  void openLightAndRGBSetting();
  bool eventFilter(QObject* watched, QEvent* event) override;
  PreviewOverlay* overlay() const { return m_overlay.get(); }
  QRect appliedZoomRect() const { return m_zoomApplied; }
  int hddAlarmStatus() const { return m_nHddStatus; }
  // The player's per-picture callback (render thread); user: the session context.
  static void drawCallback(void* context, void* user);

 signals:
  void videoStatusChanged();

 public slots:
  void stopPreview() { stopVideo(false); }
  void stopStream(quint64 devID, qint32 chNo);
  void videoLostForVideoScreen(bool bVlost);
  void drawHddAlarmPic(int status);

 protected:
  void customEvent(QEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The stream type the device gives: the sub stream in place of one the
  // device refuses.
  void takeStream(int& type);
  void onSessionStatus(const QString& status);
  void stopThroughFrame();
  void onRelayTimeout();
  static bool deviceLoginMode();

  int m_nChNo = 0;
  int m_nVendorType = kNoVendor;
  int m_nStreamType = 1;
  DevSessionHandle m_session;
  QPointer<devBase> m_pDev;
  VideoScreen* m_pVideoScreen = nullptr;
  QVVideoScreen* m_pScreen = nullptr;
  PreviewVideoFrame* m_pFrame = nullptr;
  qvChannelData* m_pChannel = nullptr;
  DeviceIteminfo* m_pDevice = nullptr;
  QMap<int, qint64> m_alarmTypes;  // device message type -> channel number
  bool m_bZoom = false;
  bool m_bPlaying = false;
  bool m_bAlarmShown = false;
  QTimer* m_pRelayTimer = nullptr;
  bool m_bPagePause = false;
  bool m_bFirstPicture = false;
  QByteArray m_loadingPicture;  // lent to the player for the session

  // Overlays and zoom (PreviewVideoOverlays.cpp).
  void overlayInit();
  void overlayOnBind();
  void overlayOnStart();
  void overlayOnStop();
  void overlayOnUnbind();
  void overlayOnFirstPicture();
  // Copies the channel's record state and the device's alarm flags for
  // the draw callback, which must not read the channel itself.
  void refreshOverlaySnapshot();
  bool zoomMouse(QEvent* event);
  struct RgbValues {
    unsigned char colour = 0, brightness = 0, contrast = 0, saturation = 0, sharpness = 0, gamma = 0;
    unsigned char colourMode = 0, displayRule = 0, showDefault = 0;
  };
  std::unique_ptr<PreviewOverlay> m_overlay;
  QTimer* m_pOverlayTimer = nullptr;
  QRect m_zoomApplied;
  QPoint m_zoomPress;
  QPoint m_zoomCurrent;
  bool m_bZoomDrag = false;
  int m_nHddStatus = 0;
  RgbValues m_rgb;
  void rgbInfoAnswered(int result, const char* reply);
  std::array<int, 5> m_fisheyeButtons{};  // btnStatus_s of the fisheye window
  // ---- Sound and talk --------------------------------------------------------
 public:
  void openSound();
  void closeSound();
  void setSound(bool on) { on ? openSound() : closeSound(); }
  void openOrCloseSound() { m_bSound ? closeSound() : openSound(); }
  void setVolumeResp(int volume);
  int getRemoteVolume();
  // Starts the cell's two-way talk, or ends it when it talks. One talk at a
  // time over all cells: a cell that starts talking ends the talk of another.
  void openTalk();
  bool isSoundWanted() const { return m_bSound; }
  bool isSoundAudible() const { return m_bSoundAudible; }
  bool isTalking() const { return m_bTalk; }
  void* talkSession() const { return m_talk.get(); }
  // Cells with an open talk session.
  static int m_nOpenTalk;

 public slots:
  // Unmute / mute a cell whose sound is wanted.
  void openSoundSwitchVideo();
  void closeSoundSwitchVideo();

 private:
  void endTalk();
  void onTalkStatus(const QString& status);
  bool m_bSound = false;
  bool m_bSoundAudible = false;
  bool m_bTalk = false;
  DevSessionHandle m_talk;
  // The cell whose talk is open (one at a time).
  static PreviewVideo* s_pTalkingCell;

  // ---- Manual recording and snapshot -----------------------------------------
 public:
  // Starts the manual recording of the session, or ends it when it records.
  void record();
  // Saves the session's current picture to a new picture file.
  void capture();
  bool isRecording() const { return m_bRecord; }
  const QString& recordFilePath() const { return m_strRecordFile; }

 private:
  bool m_bRecord = false;
  QString m_strRecordFile;
};
