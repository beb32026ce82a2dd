#include "localplayback/player/QVSingleFilePlayer.h"

#include <QCoreApplication>
#include <QShortcut>

#include "core/services/QVTextSource.h"
#include "localplayback/player/Widget_Menu_OpenVideo.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"

namespace {

constexpr int kTextTitle = 4885;

}  // namespace

QVSingleFilePlayer::QVSingleFilePlayer(QObject* parent) : QObject(parent) {
  // The program ending closes the window, and the session with it.
  if (QCoreApplication* application = QCoreApplication::instance())
    connect(application, &QCoreApplication::aboutToQuit, this, [this] {
      if (m_frame) m_frame->hide();
    });
}

QVSingleFilePlayer::~QVSingleFilePlayer() { delete m_frame.data(); }

Dialog_Base* QVSingleFilePlayer::frame() {
  if (!m_frame) {
    auto* player = new Widget_Menu_OpenVideo;
    m_player = player;
    // Not counted among the open dialogs: the frame lives as long as the
    // services, and a counted one would hold back the alarm pop-ups for good.
    m_frame = new Dialog_Base(player, coreText(kTextTitle), nullptr, false, 0);
    m_frame->setObjectName(QStringLiteral("localVideoPlayer"));
    // A window the window manager manages, so that its full screen is the
    // manager's (the frame's own flags bypass it).
    m_frame->setWindowFlags(m_frame->windowFlags() & ~Qt::BypassWindowManagerHint);
    connect(m_frame, &Dialog_Base::sendCloseReq, this, [this] {
      if (isFullScreen()) leaveFullScreen();
      if (m_player) m_player->closeRsp();
    });
    connect(player, &Widget_Menu_OpenVideo::fullScreenRequest, this, &QVSingleFilePlayer::toggleFullScreen);
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_frame, nullptr, nullptr, Qt::WindowShortcut);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, &QVSingleFilePlayer::leaveFullScreen);
  }
  return m_frame;
}

Widget_Menu_OpenVideo* QVSingleFilePlayer::player() {
  frame();
  return m_player;
}

void QVSingleFilePlayer::openVideo(const QString& path) {
  if (path.isEmpty()) return;
  Dialog_Base* window = frame();
  if (window->isVisible()) return;
  window->show();
  window->raise();
  window->activateWindow();
  m_player->setFileName(path);
}

bool QVSingleFilePlayer::isFullScreen() const {
  return m_frame && m_frame->windowState().testFlag(Qt::WindowFullScreen);
}

void QVSingleFilePlayer::toggleFullScreen() {
  if (!m_frame) return;
  if (isFullScreen())
    leaveFullScreen();
  else
    enterFullScreen();
}

void QVSingleFilePlayer::enterFullScreen() {
  m_normalSize = m_frame->size();
  m_frame->getDialogTitle()->hide();
  m_frame->setMinimumSize(0, 0);
  m_frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  m_frame->showFullScreen();
  m_escape->setEnabled(true);
}

void QVSingleFilePlayer::leaveFullScreen() {
  if (!m_frame || !isFullScreen()) return;
  m_escape->setEnabled(false);
  m_frame->showNormal();
  m_frame->getDialogTitle()->show();
  if (m_normalSize.isValid()) m_frame->setFixedSize(m_normalSize);
}
