// The single-file player: plays local record files (the own format, AVI,
// MP4) one at a time through a local playback session of the device
// interface, from a list of the files opened in this run. It offers pause
// and resume, nine speeds, single frames, seeking with a slider, sound,
// snapshots, digital zoom and fisheye display modes; the session does the
// work, the player sends requests and shows state. A dialog body: the
// program keeps one in a frame of its own (QVSingleFilePlayer).
//
// A status event is taken only from the session now playing (its token):
// one a closed session posted just before its stop never ends the next.
// Hiding the player (its window closing) stops the session.
#pragma once

#include <QString>
#include <QStringList>

#include "localplayback/player/QVLocalPlaySession.h"
#include "widgets/Widget_DialogBase.h"

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QTimer;
class QVFisheyeModeWidget;
class QVLocalPictureControl;
class SSToolButton;
class Widget_Video;

class Widget_Menu_OpenVideo : public Widget_DialogBase {
  Q_OBJECT

 public:
  // The vendor of a file by its first 8 bytes: "ALQVFile" and anything
  // unknown 0 (the own back end), "IMKH" 1, "DHAV" 2.
  static unsigned getFileFactory(const QString& path);

  Widget_Menu_OpenVideo(QObject* owner = nullptr, QWidget* parent = nullptr);
  ~Widget_Menu_OpenVideo() override;

  // Selects the file's row (or appends one) and plays it from its start.
  void setFileName(const QString& path);

  // ---- State, for the window that holds the player and for tests -------------
  bool isPlaying() const { return bool(m_session); }
  bool isPaused() const { return m_bPause; }
  bool isSoundOn() const { return m_bSound; }
  bool isZoomOn() const;
  bool isFisheyeOn() const { return m_bFisheye; }
  bool isSingleFrame() const { return m_bSingleFrame; }
  bool isListHidden() const { return m_bHideList; }
  int speedIndex() const { return m_speedIndex; }
  unsigned vendor() const { return m_vendor; }
  const QStringList& filePaths() const { return m_filePaths; }
  const QString& currentTime() const { return m_currentTime; }
  const QVLocalPlaySession& session() const { return m_session; }
  QVLocalPictureControl* pictureControl() const { return m_pictureControl; }
  Widget_Video* videoArea() const { return m_pVideo; }

 public slots:
  void addNewFile();
  void itemDoubleClicked();
  void deleteOneItem();
  void clearAllItems();
  void hideListWidget();
  void play();
  void pause();
  void stop();
  void slow();
  void fast();
  void single_step();
  void sound();
  void capture();
  void zoom();
  void hideOrShowFishDlg();
  void setFisheyeModeRsp(qvFISHEYE_COMB_TYPE_E mode);
  void videoSliderPressed() {}
  void videoSliderReleased();
  void OnTimer();
  // The window's close request.
  void closeRsp();

 signals:
  // A double click on the picture outside the zoom and fisheye modes.
  void fullScreenRequest();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void InitWindows();
  void CreatConnection();
  // The session's answer to the play mode.
  int pause_(const QString& operation);
  int updateSpeedStatus();
  void updatePlaySlider(const QString& currentTime);
  void updatePlaySlider(unsigned position);
  // 0 playing, 1 stopped, 2 paused; other values disable everything.
  void changeBtnStatus(quint64 state);
  void openSound();
  void closeSound();
  void closeZoom();
  // A start that failed: the session gone, the notice, the idle picture.
  void startFailed(const QString& path);
  void setSliderAndLabel(int percent, qint64 elapsed, qint64 length);
  void setListButtonLook();

  int m_sliderTarget = 0;
  unsigned m_vendor = 0;
  int m_speedIndex = 5;
  unsigned m_numericPosition = 0;
  unsigned m_numericLength = 0;
  bool m_bHideList = true;
  bool m_bSound = false;
  bool m_bPause = false;
  bool m_bSingleFrame = false;
  bool m_bFisheye = false;
  QString m_endTime;
  QString m_beginTime;
  QString m_currentTime;
  QStringList m_filePaths;
  QTimer* m_timer = nullptr;
  QListWidgetItem* m_playingItem = nullptr;
  QVLocalPlaySession m_session;

  // The form.
  QVFisheyeModeWidget* m_pFisheyePanel = nullptr;
  Widget_Video* m_pVideo = nullptr;
  QListWidget* m_pList = nullptr;
  QFrame* m_pButtonPanel = nullptr;
  QSlider* m_pSlider = nullptr;
  SSToolButton* m_pAddFile = nullptr;
  SSToolButton* m_pDeleteFile = nullptr;
  SSToolButton* m_pClearFiles = nullptr;
  SSToolButton* m_pShowList = nullptr;
  SSToolButton* m_pPlay = nullptr;
  SSToolButton* m_pPause = nullptr;
  SSToolButton* m_pStop = nullptr;
  SSToolButton* m_pSlow = nullptr;
  SSToolButton* m_pFast = nullptr;
  SSToolButton* m_pSingle = nullptr;
  SSToolButton* m_pFisheye = nullptr;
  SSToolButton* m_pZoom = nullptr;
  SSToolButton* m_pCapture = nullptr;
  SSToolButton* m_pSound = nullptr;
  QLabel* m_pSpeed = nullptr;
  QLabel* m_pTime = nullptr;
  QVLocalPictureControl* m_pictureControl = nullptr;
};
