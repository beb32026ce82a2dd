/*
 * Moves one button bar between the frames of a live grid and turns its button clicks into calls on
 * the frame it sits on. Frame events arrive in eventFilter, which picks the current frame, puts
 * the bar on it and refreshes the button states. A repeating timer hides the bar when the pointer
 * is found outside. m_pCurFrame ties the parts together: the click handlers act on it, and a frame
 * must be told when the bar goes, so that it can take its room back. The colour panel is a
 * separate window that holds its own frame pointer.
 */
#include "preview/cell/VideoControlBarManager.h"

#include <QCursor>
#include <QEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "preview/cell/PreviewTexts.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/cell/PreviewMap.h"
#include "preview/tree/PreviewRgbControl.h"
#include "preview/tree/PreviewRgbPanel.h"
#include "widgets/SSToolButton.h"
#include "widgets/controls/Widget_Video_Controlbar.h"

namespace {
constexpr int kTextSnapshot = 30;
constexpr int kTextRecord = 207;
constexpr int kTextZoom = 318;
constexpr int kTextTalk = 280;
constexpr int kRgbPanelWidth = 230;
constexpr int kRgbPanelHeight = 170;
}  // namespace

VideoControlBarManager::VideoControlBarManager(QWidget* parent) : QWidget(parent) {
  // The manager only watches: it draws nothing and takes no clicks.
  hide();
  using Bar = Widget_Video_Controlbar;
  m_pCaptureBtn = makeButton(coreText(kTextSnapshot), Bar::kSnapPicture, Bar::kStripKind, false);
  m_pRecordBtn = makeButton(coreText(kTextRecord), "preview/CtrBar_record", Bar::kStripKind, false);
  m_pZoomBtn = makeButton(coreText(kTextZoom), Bar::kZoomPicture, Bar::kCheckableStripKind, true);
  m_pTalkBtn = makeButton(coreText(kTextTalk), "preview/CtrBar_talk", Bar::kCheckableStripKind, true);
  m_pFisheyeBtn = makeButton(coreText(kTextFisheye), "preview/CtrBar_fisheye", Bar::kStripKind, false);
  m_pColourBtn = makeButton(QStringLiteral("RGB"), "preview/CtrBar_color", Bar::kStripKind, false);
  // The colour button takes the bar's last place: outside the bar nothing
  // would reach the colour panel (it goes into the overflow menu first when
  // the cell is narrow).
  m_pBar = new Bar(parent, {m_pCaptureBtn, m_pRecordBtn, m_pZoomBtn, m_pTalkBtn, m_pFisheyeBtn, m_pColourBtn}, true);
  m_pBar->setObjectName(QStringLiteral("previewControlBar"));
  // Stays hidden until a frame is entered; the parent given above is only its first one, as
  // locateControlBar moves the bar onto the current frame.
  m_pBar->hide();
  connect(m_pBar, &Widget_Video_Controlbar::controlBarWasHiden, this, &VideoControlBarManager::doControlBarWasHiden);
  connect(m_pBar, &Widget_Video_Controlbar::updateBtnStatus, this, &VideoControlBarManager::updateButtonStatus);
  connect(m_pCaptureBtn, &SSToolButton::clicked, this, &VideoControlBarManager::OnCaptureBtnClick);
  connect(m_pRecordBtn, &SSToolButton::clicked, this, &VideoControlBarManager::OnRecordBtnClick);
  connect(m_pZoomBtn, &SSToolButton::clicked, this, &VideoControlBarManager::OnZoomBtnClick);
  connect(m_pTalkBtn, &SSToolButton::clicked, this, &VideoControlBarManager::OnTalkBtnClick);
  connect(m_pFisheyeBtn, &SSToolButton::clicked, this, &VideoControlBarManager::OnFisheyeBtnClick);
  connect(m_pColourBtn, &SSToolButton::clicked, this, &VideoControlBarManager::OnRGBBtnClick);
  m_pRgbPanel = std::make_unique<PreviewRgbPanel>(nullptr);
  m_pRgbPanel->setObjectName(QStringLiteral("rgbPanel"));
  m_pRgbPanel->setFixedSize(kRgbPanelWidth, kRgbPanelHeight);
  m_pRgbPanel->hide();
  // The control answers the panel's refresh and reset requests.
  m_pRgbControl = std::make_unique<PreviewRgbControl>(m_pRgbPanel.get());
  m_recordPicture = QLatin1String(Bar::kRecordPicture);
  m_pHideTimer = new QTimer(this);
  m_pHideTimer->setInterval(kHideIntervalMs);
  connect(m_pHideTimer, &QTimer::timeout, this, &VideoControlBarManager::onHideTick);
  // Runs for the manager's whole life; a tick with the bar hidden returns at once.
  m_pHideTimer->start();
}

VideoControlBarManager::~VideoControlBarManager() {
  // No tick may come while the members go. The control was built on the panel's raw pointer, so it
  // is released before the panel.
  m_pHideTimer->stop();
  m_pRgbControl.reset();
  m_pRgbPanel.reset();
}

SSToolButton* VideoControlBarManager::makeButton(const QString& tip, const char* picture, int frames,
                                                 bool checkable) {
  return Widget_Video_Controlbar::makeButton(tip, QLatin1String(picture), frames, checkable);
}

int VideoControlBarManager::barHeight() const { return m_pBar->height(); }

bool VideoControlBarManager::pointerIn(PreviewVideoFrame* frame) const {
  // Asks for the cursor's real position instead of relying on the event, which can be out of date
  // by the time it is handled. No frame gives false.
  return frame && frame->rect().contains(frame->mapFromGlobal(QCursor::pos()));
}

// Returns false on every path, so the frames still handle their own events, presses and drags
// included. Objects that are not frames are ignored.
bool VideoControlBarManager::eventFilter(QObject* object, QEvent* event) {
  auto* frame = qobject_cast<PreviewVideoFrame*>(object);
  if (!frame) return false;
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      // A double click only makes the frame current; the bar itself is not moved here.
      m_pCurFrame = frame;
      break;
    case QEvent::Enter:
      onEnter(frame);
      break;
    case QEvent::Leave:
      onLeave(frame);
      break;
    case QEvent::Resize: {
      // Places the bar on the current frame, which need not be the one that was resized. With no
      // current frame nothing else happens.
      const bool ok = locateControlBar(m_pCurFrame);
      if (m_pCurFrame && m_pCurFrame->channel()) {
        // A resize shows a hidden bar again only if the current frame holds a channel.
        if (ok && m_pBar->isHidden()) m_pBar->show();
        if (!ok) m_pBar->hide();
      }
      break;
    }
    case QEvent::Hide:
      // Applies to any watched frame that is hidden, not just the one carrying the bar.
      hideControlBar();
      break;
    default:
      break;
  }
  return false;
}

void VideoControlBarManager::leaveFrame(PreviewVideoFrame* frame) {
  if (frame) frame->controlBarEnter(false, barHeight());
}

void VideoControlBarManager::onEnter(PreviewVideoFrame* frame) {
  // Moving and showing the bar can itself cause enter and leave events on the frames; the flag
  // drops those that arrive while this method is still at work.
  if (m_bBusy) return;
  m_bBusy = true;
  PreviewVideo* cell = frame->video();
  if (!cell || cell->isPlaying()) {
    // An enter event handled after the pointer has moved on must not pull the bar to a frame it
    // has left.
    if (pointerIn(frame)) {
      if (m_pCurFrame && m_pCurFrame != frame) {
        // The old frame takes its room back before m_pCurFrame is overwritten, since afterwards
        // nothing here refers to it.
        leaveFrame(m_pCurFrame);
        if (m_pBar->isVisible()) m_pBar->hide();
      }
      m_pCurFrame = frame;
      m_pBar->raise();
      m_pBar->setMenuHide();
      // locateControlBar informs the frame itself when the bar is visible, so this branch covers
      // the hidden bar. The frame makes room before the bar appears.
      if (locateControlBar(m_pCurFrame) && m_pBar->isHidden()) {
        m_pCurFrame->controlBarEnter(true, barHeight());
        m_pBar->show();
      }
    }
  } else {
    // The entered cell is not playing, so the bar is taken off the frame that had it.
    leaveFrame(m_pCurFrame);
    if (m_pBar->isVisible()) m_pBar->hide();
  }
  m_bBusy = false;
}

void VideoControlBarManager::onLeave(PreviewVideoFrame* frame) {
  if (m_bBusy) return;
  // Still inside (the pointer went onto the bar, a child of the frame).
  const QRect inner = frame->rect().adjusted(1, 0, -2, -1);
  // The edge pixels count as outside: in a 400 by 300 frame the inner area is x 1 to 397 and y 0
  // to 298. A pointer still inside means the leave was only onto a child, so the bar stays.
  if (inner.contains(frame->mapFromGlobal(QCursor::pos()))) {
    m_pCurFrame = frame;
    return;
  }
  if (m_pBar->isVisible()) m_pBar->hide();
  frame->controlBarEnter(false, barHeight());
}

// Catches the cases in which no leave event took the bar away, for instance when the pointer went
// from the overflow menu to somewhere outside the frame.
void VideoControlBarManager::onHideTick() {
  if (m_pBar->isHidden() || !m_pCurFrame) return;
  if (pointerIn(m_pCurFrame)) return;
  // The menu may reach beyond the frame, so a pointer over it keeps the bar alive.
  if (m_pBar->isShowMenu() && m_pBar->menuRect().contains(QCursor::pos())) return;
  hideControlBar();
  leaveFrame(m_pCurFrame);
  // Cleared last, because both calls above still need the frame.
  m_pCurFrame = nullptr;
}

bool VideoControlBarManager::locateControlBar(PreviewVideoFrame* frame) {
  if (!frame) return false;
  // Qt hides a widget when its parent changes. A bar moved to another frame is therefore hidden
  // afterwards, and the caller has to show it.
  if (m_pBar->parentWidget() != frame) m_pBar->setParent(frame);
  m_pBar->setFixedWidth(frame->width() - 2);
  // Leaves a border of one pixel: in a 400 by 300 frame a bar 30 high is 398 wide at (1, 269), and
  // its last row is 298.
  m_pBar->move(1, frame->height() - 1 - barHeight());
  updateButtonStatus();
  if (m_pBar->isVisible()) frame->controlBarEnter(true, barHeight());
  return true;
}

void VideoControlBarManager::hideControlBar() {
  m_pBar->setMenuHide();
  m_pBar->hide();
  if (m_pCurFrame && !m_pBar->isVisible()) leaveFrame(m_pCurFrame);
}

// Answers the bar's own hide signal, so the frame gets its room back also when the hiding did not
// start in this class. A bar that is still visible changes nothing.
void VideoControlBarManager::doControlBarWasHiden() {
  if (m_pCurFrame && !m_pBar->isVisible()) leaveFrame(m_pCurFrame);
}

void VideoControlBarManager::updateRecordPicture(bool recording) {
  Widget_Video_Controlbar::setRecordStrip(m_pRecordBtn, recording, m_recordPicture);
}

// Works in stages: the capture and record rights need only the channel, while everything after
// them needs its cell and device too. If one of those is missing, the other buttons keep their
// last state.
void VideoControlBarManager::updateButtonStatus() {
  qvChannelData* channel = m_pCurFrame ? m_pCurFrame->channel() : nullptr;
  if (!channel) return;
  QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  // Without a rights service both buttons are disabled.
  m_pCaptureBtn->setEnabled(rights && rights->isPermissionChannelCapture(channel));
  m_pRecordBtn->setEnabled(rights && rights->isPermissionChannelRecord(channel));

  PreviewVideo* cell = PreviewMap::getPreviewVideo(channel);
  DeviceIteminfo* device = channel->getDevice();
  if (!cell || !device) return;
  const QVDevParamWrap* caps = device->m_paramWrap;
  const quint64 chNo = channel->m_no;

  // Talk: only the talking cell can end its talk while another cell talks.
  m_pTalkBtn->hide();
  m_pTalkBtn->setEnabled(false);
  if (caps && caps->isSupportDevTalk()) m_pTalkBtn->show();
  // m_nOpenTalk is shared by the cells. While it is above 0, only the branch for a talking cell
  // below enables the button again.
  if (PreviewVideo::m_nOpenTalk <= 0) m_pTalkBtn->setEnabled(true);
  if (cell->isTalking()) {
    m_pTalkBtn->setEnabled(true);
    m_pTalkBtn->setChecked(true);
  } else {
    m_pTalkBtn->setChecked(false);
  }

  // Taken from the cell at every refresh, so the picture is also right when recording began or
  // ended without a click on this button.
  updateRecordPicture(cell->isRecording());

  m_pFisheyeBtn->hide();
  m_pFisheyeBtn->setEnabled(false);
  if (caps && caps->isSupportFisheye(chNo)) {
    m_pFisheyeBtn->show();
    m_pFisheyeBtn->setEnabled(true);
  }

  m_pZoomBtn->hide();
  // One arrow override at most: the stack does not grow with every update.
  if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
  } else {
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  if (Model_ServiceLocator::isSupportVideoZoom(channel)) m_pZoomBtn->show();
  // Checked from the cell's state rather than from the click, as zoom also ends when the preview
  // stops.
  m_pZoomBtn->setChecked(cell->isZoomOn());
}

void VideoControlBarManager::OnCaptureBtnClick() {
  if (m_pCurFrame) m_pCurFrame->startCapture();
  // Sent also when there is no current frame, so receivers must accept null.
  emit setVideoSelRequest(m_pCurFrame);
}

void VideoControlBarManager::OnRecordBtnClick() {
  if (m_pCurFrame) {
    m_pCurFrame->startOrStopRecord();
    // Asks the cell again after the toggle, because a user without the right gets a notice and the
    // recording state stays as it was.
    updateRecordPicture(m_pCurFrame->video()->isRecording());
  }
  emit setVideoSelRequest(m_pCurFrame);
}

void VideoControlBarManager::OnZoomBtnClick() {
  if (m_pCurFrame && m_pCurFrame->channel()) m_pCurFrame->video()->Zoom();
}

void VideoControlBarManager::OnTalkBtnClick() {
  if (m_pCurFrame && m_pCurFrame->channel()) m_pCurFrame->video()->openTalk();
}

void VideoControlBarManager::OnFisheyeBtnClick() {
  if (m_pCurFrame && m_pCurFrame->channel()) m_pCurFrame->video()->openFisheye();
}

void VideoControlBarManager::OnStopBtnClick() {
  if (m_pCurFrame) m_pCurFrame->stopPreview();
  hideControlBar();
  if (m_pCurFrame && !m_pBar->isVisible()) leaveFrame(m_pCurFrame);
  emit setVideoSelRequest(m_pCurFrame);
}

// With a bar of 400 by 30 at (100, 500), a panel of 230 by 170 and a desktop 1920 wide, the result
// is (500, 360). A bar at x 1500 would need 1900 + 230, which is too wide, so x becomes 1270. A
// bar 1800 wide at x 100 has no room on either side, as 100 - 230 is negative, and x becomes 100.
QPoint VideoControlBarManager::rgbPanelPosition(const QPoint& barPos, const QSize& bar, const QSize& panel,
                                                int desktopWidth) {
  int x = barPos.x() + bar.width();
  const int y = barPos.y() + bar.height() - panel.height();
  if (x + panel.width() > desktopWidth) {
    x = barPos.x() - panel.width();
    if (x < 0) x = barPos.x();
  }
  return QPoint(x, y);
}

void VideoControlBarManager::OnRGBBtnClick() {
  // The panel is a window of its own, so it is placed in screen coordinates:
  // the bar's position within its frame would put it at the screen's corner,
  // away from the cell it adjusts.
  const QPoint barPos = m_pBar->mapToGlobal(QPoint(0, 0));
  QScreen* screen = m_pBar->screen();
  // right() is the last pixel inside the screen, hence the 1. For a second screen that starts at
  // 1920 and is 1920 wide this gives 3840, in the same coordinates as barPos. With no screen the
  // limit is the bar's end, which sends the panel to the left.
  const int desktopWidth = screen ? screen->geometry().right() + 1 : barPos.x() + m_pBar->width();
  m_pRgbPanel->move(rgbPanelPosition(barPos, m_pBar->size(), m_pRgbPanel->size(), desktopWidth));
  // Must be set before initRgbPanelData, which takes the channel from the panel's frame.
  m_pRgbPanel->m_pCurVideoFrame = m_pCurFrame;
  m_pRgbPanel->show();
  m_pRgbPanel->setSharpnessVisible();
  initRgbPanelData();
  emit setVideoSelRequest(m_pCurFrame);
}

void VideoControlBarManager::initRgbPanelData() {
  // The values come with the device's answer: the control disables the rows
  // until then and fills them with zeros when there is no device to ask.
  PreviewVideoFrame* frame = m_pRgbPanel->m_pCurVideoFrame;
  qvChannelData* channel = frame ? frame->channel() : nullptr;
  DeviceIteminfo* device = channel ? channel->getDevice() : nullptr;
  // Called also without a device or channel, with null and -1, so the panel does not keep the
  // values of the cell shown before.
  m_pRgbControl->fill(device ? device->m_dev : nullptr, channel ? int(channel->m_no) : -1);
}
