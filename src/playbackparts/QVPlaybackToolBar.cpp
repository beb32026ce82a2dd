/*
 * Builds the snapshot, record and zoom buttons with their control bar, and passes clicks on as
 * signals while a window is set. The window's state is kept in m_state, which hideControlbar
 * applies each time it shows the bar. The buttons do not act themselves; the window answers the
 * requests and pushes its new state back.
 */
#include "playbackparts/QVPlaybackToolBar.h"

#include "core/services/QVTextSource.h"
#include "widgets/controls/Widget_Video_Controlbar.h"
#include "widgets/SSToolButton.h"
#include "widgets/video/OverrideCursor.h"

QVPlaybackToolBar::QVPlaybackToolBar(QWidget* parent) : QWidget(parent) {
  // The buttons must exist before their clicks are connected.
  CreateWidget();
  CreateConnection();
}

QVPlaybackToolBar::~QVPlaybackToolBar() {
  // A bar that no window has taken into its layout is still ours.
  if (m_pVideoControlbar && !m_pVideoControlbar->parent()) delete m_pVideoControlbar;
}

SSToolButton* QVPlaybackToolBar::makeButton(const QString& tip, const char* picture, int kind) {
  return Widget_Video_Controlbar::makeButton(tip, QLatin1String(picture), kind, false);
}

void QVPlaybackToolBar::CreateWidget() {
  using Bar = Widget_Video_Controlbar;
  m_pBtnSnap = makeButton(coreText(kTextSnapshot), Bar::kSnapPicture, Bar::kStripKind);
  m_recordPicture = QLatin1String(Bar::kRecordPicture);
  m_pBtnRecord = makeButton(coreText(kTextRecord), Bar::kRecordPicture, Bar::kStripKind);
  m_pBtnZoom = makeButton(coreText(kTextZoom), Bar::kZoomPicture, Bar::kCheckableStripKind);
  m_pBtnZoom->hide();
  m_pVideoControlbar = new Widget_Video_Controlbar(parentWidget(), {m_pBtnSnap, m_pBtnRecord, m_pBtnZoom}, true);
  m_pVideoControlbar->setObjectName(QStringLiteral("previewControlBar"));
  m_pVideoControlbar->hide();
}

void QVPlaybackToolBar::CreateConnection() {
  // Without a window there is nothing to act on.
  connect(m_pBtnSnap, &SSToolButton::clicked, this, [this] {
    if (m_pCurVideoWidget) emit snapRequested();
  });
  connect(m_pBtnRecord, &SSToolButton::clicked, this, [this] {
    if (m_pCurVideoWidget) emit recordRequested();
  });
  connect(m_pBtnZoom, &SSToolButton::clicked, this, [this] {
    if (m_pCurVideoWidget) emit zoomRequested();
  });
}

void QVPlaybackToolBar::setCurVideoWidget(QWidget* w) { m_pCurVideoWidget = w; }

void QVPlaybackToolBar::setWindowState(const PlaybackBarState& state) { m_state = state; }

QWidget* QVPlaybackToolBar::curVideoWidget() const { return m_pCurVideoWidget; }

void QVPlaybackToolBar::hideControlbar(bool hide) {
  if (!m_pVideoControlbar) return;
  if (hide) {
    // A second hide returns here, so entered(false) is sent once for each time the bar goes away.
    if (m_pVideoControlbar->isHidden()) return;
    m_pVideoControlbar->hide();
    if (m_pVideoControlbar->isShowMenu()) m_pVideoControlbar->setMenuHide();
    if (m_pCurVideoWidget) emit entered(false, m_pVideoControlbar->height());
    return;
  }
  if (!m_pCurVideoWidget) return;
  // The state goes in before the bar is shown, so it does not appear with old buttons or an old
  // record picture.
  updateControlBar(m_state);
  m_pVideoControlbar->show();
  emit entered(true, m_pVideoControlbar->height());
  // Runs after updateControlBar because it can take back the zoom cursor set there when the
  // channel does not zoom.
  updateBtnZoomState();
}

// Also stores the state, so a later show starts from it.
void QVPlaybackToolBar::updateControlBar(const PlaybackBarState& state) {
  m_state = state;
  replaceOverrideCursor(state.zooming ? zoomMouseCursor() : QCursor(Qt::ArrowCursor));
  updateRecordState(state.recording);
  // The same in synchronous and in independent playback.
  for (SSToolButton* button : {m_pBtnSnap, m_pBtnRecord, m_pBtnZoom}) button->setEnabled(state.playing);
}

void QVPlaybackToolBar::updateBtnZoomState() {
  if (!m_pCurVideoWidget) return;
  m_pBtnZoom->setVisible(m_state.zoomable);
  if (!m_state.zoomable) replaceOverrideCursor(QCursor(Qt::ArrowCursor));
}

void QVPlaybackToolBar::updateRecordState(bool recording) {
  // Kept in m_state too; otherwise the next show would bring back the earlier record picture.
  m_state.recording = recording;
  Widget_Video_Controlbar::setRecordStrip(m_pBtnRecord, recording, m_recordPicture);
}

bool QVPlaybackToolBar::eventFilter(QObject* watched, QEvent* event) {
  return QWidget::eventFilter(watched, event);
}
