#include "playback/bar/Widget_Playback_Controlbar.h"

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "playback/window/PlaybackToolButtons.h"
#include "playback/window/Widget_Playback_Video.h"
#include "widgets/SSToolButton.h"
#include "widgets/controls/Widget_Video_Controlbar.h"
#include "widgets/video/OverrideCursor.h"

Widget_Playback_Controlbar::Widget_Playback_Controlbar(QWidget* parent) : QWidget(parent) {
  CreateWidget();
  CreateConnection();
}

Widget_Playback_Controlbar::~Widget_Playback_Controlbar() {
  // A bar that no window has taken into its layout is still ours.
  if (m_pVideoControlbar && !m_pVideoControlbar->parent()) delete m_pVideoControlbar;
}

SSToolButton* Widget_Playback_Controlbar::makeButton(const QString& tip, const char* picture, int kind) {
  return Widget_Video_Controlbar::makeButton(tip, QLatin1String(picture), kind, false);
}

void Widget_Playback_Controlbar::CreateWidget() {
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

void Widget_Playback_Controlbar::CreateConnection() {
  connect(m_pBtnSnap, &SSToolButton::clicked, this, &Widget_Playback_Controlbar::onSnap);
  connect(m_pBtnRecord, &SSToolButton::clicked, this, &Widget_Playback_Controlbar::onRecord);
  connect(m_pBtnZoom, &SSToolButton::clicked, this, &Widget_Playback_Controlbar::onZoom);
}

void Widget_Playback_Controlbar::setCurVideoWidget(Widget_Playback_Video* w) { m_pCurVideoWidget = w; }

Widget_Playback_Video* Widget_Playback_Controlbar::curVideoWidget() const { return m_pCurVideoWidget; }

void Widget_Playback_Controlbar::hideControlbar(bool hide) {
  if (!m_pVideoControlbar) return;
  if (hide) {
    if (m_pVideoControlbar->isHidden()) return;
    m_pVideoControlbar->hide();
    if (m_pVideoControlbar->isShowMenu()) m_pVideoControlbar->setMenuHide();
    if (m_pCurVideoWidget) m_pCurVideoWidget->controlBarEnter(false, m_pVideoControlbar->height());
    return;
  }
  if (!m_pCurVideoWidget) return;
  updateControlBar(m_pCurVideoWidget);
  m_pVideoControlbar->show();
  m_pCurVideoWidget->controlBarEnter(true, m_pVideoControlbar->height());
  updateBtnZoomState();
}

void Widget_Playback_Controlbar::updateControlBar(Widget_Playback_Video* w) {
  if (!w) return;
  replaceOverrideCursor(w->m_bZoom ? zoomMouseCursor() : QCursor(Qt::ArrowCursor));
  updateRecordState(w->m_bRecording);
  // The same in synchronous and in independent playback.
  for (SSToolButton* button : {m_pBtnSnap, m_pBtnRecord, m_pBtnZoom}) button->setEnabled(w->m_bPlaying);
}

void Widget_Playback_Controlbar::updateBtnZoomState() {
  if (!m_pCurVideoWidget) return;
  const bool zoom = Model_ServiceLocator::isSupportVideoZoom(m_pCurVideoWidget->getChannel());
  m_pBtnZoom->setVisible(zoom);
  if (!zoom) replaceOverrideCursor(QCursor(Qt::ArrowCursor));
}

void Widget_Playback_Controlbar::updateRecordState(bool recording) {
  Widget_Video_Controlbar::setRecordStrip(m_pBtnRecord, recording, m_recordPicture);
}

bool Widget_Playback_Controlbar::eventFilter(QObject* watched, QEvent* event) {
  return QWidget::eventFilter(watched, event);
}

Widget_Playback_Video* Widget_Playback_Controlbar::selectWindow() {
  Widget_Playback_Video* w = m_pCurVideoWidget;
  if (w) w->setSelected(true);
  return w;
}

void Widget_Playback_Controlbar::onSnap() {
  if (Widget_Playback_Video* w = selectWindow()) w->capture();
}

void Widget_Playback_Controlbar::onRecord() {
  Widget_Playback_Video* w = selectWindow();
  if (!w) return;
  w->record();
  updateRecordState(w->m_bRecording);
}

void Widget_Playback_Controlbar::onZoom() {
  if (Widget_Playback_Video* w = selectWindow()) w->videoZoom();
}
