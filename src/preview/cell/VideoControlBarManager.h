// The control bar of a live grid: one small bar of buttons (snapshot,
// record, digital zoom, talk, fisheye) shown at the bottom of the playing
// cell under the pointer and hidden when the pointer has left the cell and
// the bar's overflow menu. The buttons act on that cell; their states follow
// the user's rights, the device's capabilities and the cell's state. The
// bar's colour button opens the colour panel beside the bar, filled with the
// colour values of the cell's channel.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class PreviewRgbControl;
class PreviewRgbPanel;
class PreviewVideoFrame;
class QTimer;
class QVVideoScreen;
class SSToolButton;
class Widget_Video_Controlbar;

class VideoControlBarManager : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHideIntervalMs = 400;

  explicit VideoControlBarManager(QWidget* parent);
  ~VideoControlBarManager() override;

  // Installed by the grid on every frame.
  bool eventFilter(QObject* frame, QEvent* event) override;
  // Puts the bar on the frame; false for none.
  bool locateControlBar(PreviewVideoFrame* frame);
  // Hides the bar and its overflow menu.
  void hideControlBar();

  PreviewVideoFrame* currentFrame() const { return m_pCurFrame; }
  Widget_Video_Controlbar* controlBar() const { return m_pBar; }
  SSToolButton* captureButton() const { return m_pCaptureBtn; }
  SSToolButton* recordButton() const { return m_pRecordBtn; }
  SSToolButton* zoomButton() const { return m_pZoomBtn; }
  SSToolButton* talkButton() const { return m_pTalkBtn; }
  SSToolButton* fisheyeButton() const { return m_pFisheyeBtn; }
  SSToolButton* colourButton() const { return m_pColourBtn; }
  PreviewRgbPanel* rgbPanel() const { return m_pRgbPanel.get(); }
  PreviewRgbControl* rgbControl() const { return m_pRgbControl.get(); }
  // Where the colour panel goes for a bar at barPos (screen coordinates) of
  // the given size: right of the bar, its bottom on the bar's bottom, or left
  // of the bar where the desktop ends first (at the bar's left where that is
  // off the desktop too).
  static QPoint rgbPanelPosition(const QPoint& barPos, const QSize& bar, const QSize& panel, int desktopWidth);
  QTimer* hideTimer() const { return m_pHideTimer; }
  // The strip the record button shows now.
  const QString& recordPicture() const { return m_recordPicture; }
  QVVideoScreen* screen() const { return m_pScreen; }
  void setScreen(QVVideoScreen* screen) { m_pScreen = screen; }

 signals:
  void setVideoSelRequest(PreviewVideoFrame* frame);

 public slots:
  void updateButtonStatus();
  void doControlBarWasHiden();
  void OnCaptureBtnClick();
  void OnRecordBtnClick();
  void OnZoomBtnClick();
  void OnTalkBtnClick();
  void OnFisheyeBtnClick();
  void OnStopBtnClick();
  void OnRGBBtnClick();

 private:
  SSToolButton* makeButton(const QString& tip, const char* picture, int frames, bool checkable);
  void onEnter(PreviewVideoFrame* frame);
  void onLeave(PreviewVideoFrame* frame);
  void onHideTick();
  void leaveFrame(PreviewVideoFrame* frame);
  void updateRecordPicture(bool recording);
  void initRgbPanelData();
  bool pointerIn(PreviewVideoFrame* frame) const;
  int barHeight() const;

  QPointer<PreviewVideoFrame> m_pCurFrame;
  Widget_Video_Controlbar* m_pBar = nullptr;
  QVVideoScreen* m_pScreen = nullptr;
  bool m_bBusy = false;
  QTimer* m_pHideTimer = nullptr;
  SSToolButton* m_pCaptureBtn = nullptr;
  SSToolButton* m_pRecordBtn = nullptr;
  SSToolButton* m_pZoomBtn = nullptr;
  SSToolButton* m_pTalkBtn = nullptr;
  SSToolButton* m_pFisheyeBtn = nullptr;
  SSToolButton* m_pColourBtn = nullptr;
  // A window of its own (no parent), so the manager owns it.
  std::unique_ptr<PreviewRgbPanel> m_pRgbPanel;
  // Declared after the panel: it goes first, while its panel still lives.
  std::unique_ptr<PreviewRgbControl> m_pRgbControl;
  QString m_recordPicture;
};
