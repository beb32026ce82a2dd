/*
 * Runs one live session for a fisheye channel and turns what the user does in the window into
 * requests for that session. Construction prepares and connects the panels; the first show starts
 * the session, and the mode, sound, mouse and PTZ handlers then pass its handle to m_pDev. A mode
 * picked earlier waits in m_mode until the start. The owner, the relay timer and the destructor
 * all end the session through stopPreview, after which this window does not start another.
 */
#include "preview/fisheye/FisheyeWidget.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <type_traits>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "preview/cell/PreviewTexts.h"
#include "preview/fisheye/FisheyeRequestJson.h"
#include "preview/ptz/PTZControlWidget.h"
#include "ui_FisheyeWidget.h"
#include "widgets/SSToolButton.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/devBase.h"

static_assert(std::is_same<FISHEYE_COMB_TYPE_E, qvFISHEYE_COMB_TYPE_E>::value,
              "the mode panel's value is the player's combined mount and layout type");

namespace {
// The sound button's strips: left to right, 48-pixel frames.
constexpr int kStripHorizontal = 3;
constexpr int kSoundFrame = 48;
constexpr int kSoundStates = 6;

}  // namespace

FisheyeWidget::FisheyeWidget(qvChannelData* channel, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::FisheyeWidget) {
  ui->setupUi(this);
  ui->m_pPtzWidget->hideTabWiget();
  m_pRelayTimer = new QTimer(this);
  m_pRelayTimer->setSingleShot(true);
  connect(m_pRelayTimer, &QTimer::timeout, this, &FisheyeWidget::relayStop);
  m_pChannel = channel;
  DeviceIteminfo* device = channel ? channel->getDevice() : nullptr;
  // Like m_pChannel, this is a guarded pointer that turns null when its object is destroyed, so
  // the handlers test it before use.
  if (device) m_pDev = device->m_dev;
  Init();
  // Must be connected before the owner calls setBtnStatus, whose click on a mount has to arrive in
  // setFisheyeModeRsp.
  connect(ui->m_pFisheyeWidget, &QVFisheyeModeWidget::setFisheyeModeReq, this, &FisheyeWidget::setFisheyeModeRsp);
  connect(ui->m_pBtnSound, &QAbstractButton::clicked, this, &FisheyeWidget::openOrCloseSound);
  connect(ui->m_pPtzWidget, &PTZControlWidget::ptzNormalCtrl, this, &FisheyeWidget::ptzNormalRes);
}

FisheyeWidget::~FisheyeWidget() {
  // The owner normally stops first; a window closed any other way must not
  // leave its session playing into a window that is gone.
  stopPreview();
  // Comes after stopPreview, which still uses the sound button and the picture.
  delete ui;
}

PTZControlWidget* FisheyeWidget::ptzPanel() const { return ui->m_pPtzWidget; }
QVFisheyeModeWidget* FisheyeWidget::modePanel() const { return ui->m_pFisheyeWidget; }
Widget_Video* FisheyeWidget::videoWidget() const { return ui->m_pVideoWidget; }
SSToolButton* FisheyeWidget::soundButton() const { return ui->m_pBtnSound; }

void FisheyeWidget::showEvent(QShowEvent* event) {
  Widget_DialogBase::showEvent(event);
  if (m_bStartDone) return;
  // Set before the attempt, so a start that fails is not repeated by a later show.
  m_bStartDone = true;
  startSession();
}

void FisheyeWidget::startSession() {
  qvChannelData* channel = m_pChannel.data();
  DeviceIteminfo* device = channel ? channel->getDevice() : nullptr;
  if (!device || !m_pDev) return;
  const QByteArray json = fisheyejson::preview(channel->m_no, channel->m_streamType);
  ui->m_pVideoWidget->setRender(true);
  _Stream_Params_ params;
  params.receiver = this;
  params.user = this;
  // Points into the buffer of json, which stays alive until this function returns.
  params.json = json.constData();
  // Calling winId makes Qt create the native window if there is none yet, which is why this waits
  // for the first show.
  params.wnd = reinterpret_cast<void*>(ui->m_pVideoWidget->winId());
  m_session = DevSessionHandle::startPreview(m_pDev.data(), params);
  // Rendering was switched on ahead of the start, so a failed start has to switch it off again.
  if (!m_session) {
    ui->m_pVideoWidget->setRender(false);
    return;
  }
  // Only a device in relay mode 1 gets the time limit: 300000 ms, or five minutes, after which
  // relayStop ends the session.
  if (device->m_relayMode == 1) m_pRelayTimer->start(kRelayStopMs);
  // A choice made before the start was only stored by setFisheyeModeRsp, because there was no
  // session to send it to.
  if (m_bModeChosen) m_pDev->setFisheyeMode(m_session.get(), m_mode);
}

void FisheyeWidget::Init() {
  ui->m_pLabInfo->setText(m_pChannel ? m_pChannel->itemName() : QString());
  ui->m_pVideoWidget->installEventFilter(this);
  skinSound(false);
}

void FisheyeWidget::skinSound(bool on) {
  ui->m_pBtnSound->setBorderImage(pngResUrl(on ? QStringLiteral("preview/sound") : QStringLiteral("preview/sound_off")),
                                  kStripHorizontal, kSoundFrame, kSoundStates, 0);
}

void FisheyeWidget::stopPreview() {
  // Also blocks a first start: a window stopped before it was shown stays without a session. The
  // function runs twice in a normal close, from the owner and from the destructor, so each step
  // has to tolerate a stopped window.
  m_bStartDone = true;
  // Must precede the stop of the session, because switching the sound off needs its handle.
  closeSound();
  m_pRelayTimer->stop();
  m_session.stop();
  ui->m_pVideoWidget->setRender(false);
  m_pChannel = nullptr;
}

void FisheyeWidget::relayStop() {
  if (!m_session) return;
  QVNotice::show(QVNoticeType::Information, coreText(kTextRelayLimit));
  stopPreview();
}

void FisheyeWidget::closeSound() {
  // Lets stopPreview call this without knowing the sound state; no request goes out when the sound
  // is already off.
  if (!m_bSound) return;
  if (m_pDev) m_pDev->soundControl(m_session.get(), 0);
  m_bSound = false;
  skinSound(false);
}

void FisheyeWidget::openOrCloseSound() {
  if (m_bSound) {
    closeSound();
    return;
  }
  // Without a session the device object refuses; the button still flips.
  if (m_pDev) m_pDev->soundControl(m_session.get(), 1);
  m_bSound = true;
  skinSound(true);
}

void FisheyeWidget::setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode) {
  m_mode = mode;
  // Needed beside m_mode, whose initial 0 cannot tell a chosen mode from none.
  m_bModeChosen = true;
  if (m_session && m_pDev) m_pDev->setFisheyeMode(m_session.get(), mode);
}

void FisheyeWidget::ptzNormalRes(int Type, bool flag, int Speed) {
  if (!m_session || !m_pDev) return;
  const QByteArray json = fisheyejson::ptz(Type, flag, Speed);
  // The panel's type has no operation, so there is nothing to send.
  if (json.isEmpty()) return;
  m_pDev->ptzCtrFisheye(m_session.get(), json.constData());
}

void FisheyeWidget::getBtnStatus(btnStatus_s& status) const {
  const QVFisheyeModeWidget* panel = ui->m_pFisheyeWidget;
  // Leaves the field as it was when no button is checked, so the caller's earlier value survives.
  auto checkedIndex = [](const QList<QAbstractButton*>& buttons, int& field) {
    for (int i = 0; i < buttons.size(); ++i) {
      if (buttons.at(i)->isChecked()) {
        field = i;
        return;
      }
    }
  };
  checkedIndex(panel->mountButtons(), status[0]);
  for (int mount = 0; mount < fisheyemodes::kMountCount; ++mount)
    checkedIndex(panel->pageButtons(mount), status[size_t(mount) + 1]);
}

void FisheyeWidget::setBtnStatus(btnStatus_s& status) {
  QVFisheyeModeWidget* panel = ui->m_pFisheyeWidget;
  auto stored = [](const QList<QAbstractButton*>& buttons, int index) {
    return index >= 0 && index < buttons.size() ? buttons.at(index) : buttons.first();
  };
  // The pages are set first and the mount is clicked last, so the click finds the stored page
  // buttons in place. With status {1, 0, 2, 0, 0}, button 2 of page 1 is checked and then mount 1
  // is clicked. Each list must hold at least one button, since the first is the fallback.
  for (int mount = 0; mount < fisheyemodes::kMountCount; ++mount)
    stored(panel->pageButtons(mount), status[size_t(mount) + 1])->setChecked(true);
  // A click rather than setChecked, because only a click emits the clicked signal.
  stored(panel->mountButtons(), status[0])->click();
}

// Sends the action at m_lastPoint, not at a position of its own. The caller must have checked
// m_session and m_pDev, as eventFilter does.
void FisheyeWidget::sendMouse(fisheyejson::MouseAction action, int delta) {
  const QByteArray json = fisheyejson::mouse(action, m_lastPoint, ui->m_pVideoWidget->size(), delta);
  if (!json.isEmpty()) m_pDev->mouseCtrFisheye(m_session.get(), json.constData());
}

bool FisheyeWidget::eventFilter(QObject* watched, QEvent* event) {
  using fisheyejson::MouseAction;
  if (watched != ui->m_pVideoWidget || !m_session || !m_pDev) return Widget_DialogBase::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      m_lastPoint = static_cast<QMouseEvent*>(event)->localPos().toPoint();
      sendMouse(MouseAction::Press);
      break;
    case QEvent::MouseButtonRelease:
      // Release, double click and wheel do not update the point; they reuse the one from the
      // latest press or move.
      sendMouse(MouseAction::Release);
      break;
    case QEvent::MouseButtonDblClick: {
      const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
      sendMouse(button == Qt::LeftButton    ? MouseAction::LeftDoubleClick
                : button == Qt::RightButton ? MouseAction::RightDoubleClick
                                            : MouseAction::OtherDoubleClick);
      break;
    }
    case QEvent::MouseMove:
      m_lastPoint = static_cast<QMouseEvent*>(event)->localPos().toPoint();
      sendMouse(MouseAction::Move);
      break;
    case QEvent::Wheel:
      // The vertical angle delta, in eighths of a degree: one notch of a common mouse wheel gives
      // 120 or -120.
      sendMouse(MouseAction::Wheel, static_cast<QWheelEvent*>(event)->angleDelta().y());
      break;
    default:
      break;
  }
  // Steering does not consume the event; the base class decides whether it goes on to the picture.
  return Widget_DialogBase::eventFilter(watched, event);
}
