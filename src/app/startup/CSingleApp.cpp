/*
 * Decides at construction whether this process is the first instance; the first keeps its server
 * and, at each later start, centres and raises the main window.
 */
#include "app/startup/CSingleApp.h"

#include <QDesktopWidget>

#include "app/startup/QVSingleInstanceServer.h"

CSingleApp::CSingleApp(int& argc, char** argv) : QApplication(argc, argv) {
  auto* server = new QVSingleInstanceServer(this);
  m_bRunning = server->anotherInstanceRuns(QVSingleInstanceServer::socketPathFor(applicationFilePath()));
  if (m_bRunning) {
    // m_pLocalServer stays null in a second instance, so the destructor's delete does nothing.
    delete server;
    return;
  }
  m_pLocalServer = server;
  connect(m_pLocalServer, &QVSingleInstanceServer::instanceStarted, this, &CSingleApp::newLocalSocketConnection);
}

CSingleApp::~CSingleApp() { delete m_pLocalServer; }

void CSingleApp::newLocalSocketConnection() {
  if (!m_pMainWindow) return;
  const QRect desktop = QApplication::desktop()->geometry();
  const QRect window = m_pMainWindow->geometry();
  // A desktop 1920 wide and a window 800 wide give x = 560.
  m_pMainWindow->move((desktop.width() - window.width()) / 2, (desktop.height() - window.height()) / 2);
  m_pMainWindow->activateWindow();
  m_pMainWindow->showNormal();
}
