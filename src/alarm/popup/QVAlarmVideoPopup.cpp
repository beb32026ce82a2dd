/*
 * Joins the alarm video screen to a dialog frame and passes the linkage's calls on to it. The
 * frame and the screen are wired by signals whose handlers do not use this object, so closing and
 * hiding work without it. Calls do nothing once the guarded pointers are null.
 */
#include "alarm/popup/QVAlarmVideoPopup.h"

#include "alarm/popup/AlarmVideoScreen.h"
#include "core/services/QVTextSource.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {
constexpr int kTextAlarmVideo = 683;
}

QVAlarmVideoPopup::QVAlarmVideoPopup(QWidget* mainWindow) {
  auto* screen = new AlarmVideoScreen;
  // Until a layout is set the screen ignores channels.
  screen->setLayout(screen->layout4());
  auto* frame = new Dialog_Base(screen, coreText(kTextAlarmVideo), mainWindow, false);
  frame->setObjectName(QStringLiteral("alarmVideoPopup"));
  frame->setModal(false);
  frame->move(200, 100);
  frame->hide();
  m_frame = frame;
  m_screen = screen;
  QObject::connect(frame, &Dialog_Base::sendCloseReq, screen, &AlarmVideoScreen::stopAllPreview);
  QObject::connect(screen, &AlarmVideoScreen::allPreviewStop, frame, [frame] {
    if (frame->isVisible()) frame->hide();
  });
}

bool QVAlarmVideoPopup::isShown() const { return m_frame && m_frame->isVisible(); }

void QVAlarmVideoPopup::showWindow() {
  if (!m_frame || !m_screen) return;
  // Each showing starts again at 2 x 2, whatever size the screen had grown to.
  m_screen->setLayout(m_screen->layout4());
  m_frame->show();
  m_frame->raise();
}

void QVAlarmVideoPopup::showChannel(qvChannelData* channel, const QString& toolTip) {
  if (m_screen) m_screen->setChannlePreview(channel, toolTip);
}

void QVAlarmVideoPopup::stopChannel(qvChannelData* channel) {
  if (m_screen) m_screen->stopChPreview(channel);
}

void QVAlarmVideoPopup::closeChannel(qvChannelData* channel) {
  if (m_screen) emit m_screen->longOutClosedChannel(channel);
}
