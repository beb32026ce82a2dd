// The fisheye window: one fisheye channel large, in a live preview session
// of the window's own, with the mount and display-mode panel, mouse steering
// on the picture, a PTZ panel (without presets and cruise) that moves the
// dewarped view, and a sound button. The live cell runs it modally in a
// dialog frame and keeps its mode selection (btnStatus_s) between openings.
#pragma once

#include <QPoint>
#include <QPointer>
#include <array>

#include "widgets/fisheye/FisheyeModeTable.h"
#include "widgets/Widget_DialogBase.h"
#include "wrapper/qt/DevSessionHandle.h"

class QTimer;
class devBase;
class qvChannelData;
class PTZControlWidget;
class QVFisheyeModeWidget;
class SSToolButton;
class Widget_Video;
namespace Ui {
class FisheyeWidget;
}
namespace fisheyejson {
enum class MouseAction;
}

// The mode selection as indexes into the panel's lists: the checked mount
// (0 ceiling, 1 wall, 2 desktop, 3 tilt), then the checked button of the
// ceiling, wall, desktop and tilt pages. Zeros: the default selection.
using btnStatus_s = std::array<int, 5>;

class FisheyeWidget : public Widget_DialogBase {
  Q_OBJECT

 public:
  static constexpr int kRelayStopMs = 300000;

  // Builds the window on the channel, which must have a device. The session
  // starts when the window is first shown: the player draws into the native
  // window of the picture, which must already sit in the frame that shows
  // it (on X11 a native window made before the window is framed is
  // destroyed by the framing).
  explicit FisheyeWidget(qvChannelData* channel, QWidget* parent = nullptr);
  // Stops the session when the owner has not (every way of closing ends it).
  ~FisheyeWidget() override;

  // Closes the sound when on, stops the session and forgets it and the
  // channel.
  void stopPreview();
  void getBtnStatus(btnStatus_s& status) const;
  // Checks the stored buttons (the first one for an index out of range),
  // then clicks the stored mount: the session gets the stored mode (at its
  // start when it has not started yet).
  void setBtnStatus(btnStatus_s& status);

  bool isPreviewing() const { return bool(m_session); }
  bool isSoundOn() const { return m_bSound; }
  QTimer* relayTimer() const { return m_pRelayTimer; }
  PTZControlWidget* ptzPanel() const;
  QVFisheyeModeWidget* modePanel() const;
  Widget_Video* videoWidget() const;
  SSToolButton* soundButton() const;

 public slots:
  void setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode);
  void openOrCloseSound();
  void ptzNormalRes(int Type, bool flag, int Speed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Init();
  void startSession();
  void relayStop();
  void closeSound();
  void skinSound(bool on);
  void sendMouse(fisheyejson::MouseAction action, int delta = 0);

  Ui::FisheyeWidget* ui;
  QPointer<devBase> m_pDev;
  DevSessionHandle m_session;
  QPointer<qvChannelData> m_pChannel;
  bool m_bSound = false;
  QPoint m_lastPoint;
  // The start is made once (a stopped window never restarts); the mode
  // chosen before it is applied at the start.
  bool m_bStartDone = false;
  FISHEYE_COMB_TYPE_E m_mode = 0;
  bool m_bModeChosen = false;
  QTimer* m_pRelayTimer = nullptr;
};
