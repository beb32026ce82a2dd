#include "app/close/QVCloseSequence.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

#include "app/close/AppCloseLog.h"
#include "app/close/QVCloseSteps.h"
#include "app/close/QvCloseFlash.h"

Q_LOGGING_CATEGORY(lcClose, "qv.app.close")

QVCloseSequence::QVCloseSequence(QVCloseSteps& steps, QVCloseWindowHooks hooks, QObject* parent)
    : QObject(parent), m_steps(steps), m_hooks(std::move(hooks)) {}

QVCloseSequence::~QVCloseSequence() { delete m_splash.data(); }

void QVCloseSequence::start(int loginType) {
  if (m_started) return;
  m_started = true;
  if (loginType == 1) {
    m_steps.closeWebSession();
    m_steps.logoutLoginDevice();
    if (m_hooks.deleteAlarmPopup) m_hooks.deleteAlarmPopup();
    m_steps.stopDatabaseNoFlush();
    m_steps.stopFaceThread();
    if (m_hooks.closeMainWindow) m_hooks.closeMainWindow();
    return;
  }
  // The record worker answers on the main thread, later; the state is saved
  // and the splash is up before that.
  QPointer<QVCloseSequence> self(this);
  m_steps.stopRecordings([self](bool stopped) {
    if (self) self->quitMain(stopped);
  });
  if (m_hooks.saveWindowsStatus) m_hooks.saveWindowsStatus();
  m_splash = new QvCloseFlash(m_steps.threadWatch());
  m_splash->setAttribute(Qt::WA_DeleteOnClose);
  connect(m_splash, &QvCloseFlash::closeMain, this, &QVCloseSequence::closeAllWindows);
  // In the middle of the screen, as the start-up splash.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    m_splash->move(screen->availableGeometry().center() - m_splash->rect().center());
  }
  m_splash->show();
}

void QVCloseSequence::quitMain(bool recordingsStopped) {
  if (!recordingsStopped) {
    // The record files are closed as far as they could be; the rest of the
    // sequence still runs so that the database keeps what was written.
    qCCritical(lcClose) << "a local recording could not be stopped cleanly";
    if (m_hooks.notice) m_hooks.notice(kTextRecordingsNotStopped);
  }
  m_steps.logoutAllDevices();
  if (m_hooks.deleteAlarmPopup) m_hooks.deleteAlarmPopup();
  m_steps.stopAlarmCapture();
  m_steps.stopRecordDirWorker();
  m_steps.logUserLogoff();
  if (!m_steps.stopDatabaseWithFlush()) {
    qCCritical(lcClose) << "the database could not be flushed before the close";
    if (m_hooks.notice) m_hooks.notice(kTextDatabaseNotFlushed);
  }
  m_steps.deleteFaceCache();
}

void QVCloseSequence::closeAllWindows() {
  if (m_hooks.closeSubWindows) m_hooks.closeSubWindows();
  if (m_hooks.closeMainWindow) m_hooks.closeMainWindow();
}
