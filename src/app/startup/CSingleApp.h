// The application object, which is also the single-instance guard: its
// constructor finds out whether another instance of the same executable
// already runs for this user (QVSingleInstanceServer).
#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

class QVSingleInstanceServer;

class CSingleApp : public QApplication {
  Q_OBJECT

 public:
  CSingleApp(int& argc, char** argv);
  ~CSingleApp() override;

  // True when another instance answered at construction.
  bool isRunning() const { return m_bRunning; }
  // The window to bring forward when a later instance starts (none by
  // default).
  void setMainWindow(QWidget* window) { m_pMainWindow = window; }

 public slots:
  void newLocalSocketConnection();

 private:
  bool m_bRunning = false;
  QPointer<QWidget> m_pMainWindow;
  QVSingleInstanceServer* m_pLocalServer = nullptr;
};
