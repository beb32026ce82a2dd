/*
 * Turns the services' ready event into the two start-up callbacks and otherwise shows only an
 * empty body. The callbacks must be set before the event arrives, since a later setReadyCallbacks
 * does not catch up on it.
 */
#include "app/program/QVClientWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>

#include "settings/GlobalArg.h"
#include "wrapper/qt/EventTypes.h"

QVClientWindow::QVClientWindow(bool ignoreReady) : m_ignoreReady(ignoreReady) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(*GlobalArg::programName());
  auto* body = new QLabel(this);
  body->setObjectName(QStringLiteral("mainWindowBody"));
  body->setAlignment(Qt::AlignCenter);
  setCentralWidget(body);
}

void QVClientWindow::setReadyCallbacks(std::function<void()> loaded, std::function<void()> repaired) {
  m_onLoaded = std::move(loaded);
  m_onRepaired = std::move(repaired);
}

void QVClientWindow::showMaxReq() {
  // Without a window manager (a bare X server) maximising does not resize:
  // take the screen's available area first.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  showMaximized();
}

void QVClientWindow::customEvent(QEvent* event) {
  // m_loaded is set before the callbacks run, so a second ready event, even one delivered from
  // inside a callback, does not run them again.
  if (event->type() != static_cast<QEvent::Type>(EVT_SERVICES_READY) || m_loaded || m_ignoreReady) return;
  m_loaded = true;
  if (m_onLoaded) m_onLoaded();
  if (m_onRepaired) m_onRepaired();
}
