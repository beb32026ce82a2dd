// The window that qvclient shows after the start-up until the application's
// main window with its page registry exists: it receives the services'
// ready event and tells the start-up wait. The local record-file repair is
// not part of this build, so it counts as done with the ready event.
#pragma once

#include <QMainWindow>
#include <functional>

#include "app/QVStartupWindowApi.h"
#include "core/services/QVServiceApis.h"

class QVClientWindow : public QMainWindow, public QVStartupWindowApi, public QVMainWindowApi {
  Q_OBJECT

 public:
  // ignoreReady: a test-only setting; the services never count as ready.
  explicit QVClientWindow(bool ignoreReady = false);

  QVMainWindowApi* registryWindow() override { return this; }
  QWidget* widget() override { return this; }
  void setReadyCallbacks(std::function<void()> loaded, std::function<void()> repaired) override;
  void onShowctrl() override {}
  void showMaxReq() override;
  void setServiceState(bool ready) override { m_ready = ready; }
  bool getServiceState() const override { return m_ready; }
  QObject* windowObject() override { return this; }
  void openSubWindow(int) override {}

 protected:
  void customEvent(QEvent* event) override;

 private:
  bool m_ready = false;
  bool m_loaded = false;
  bool m_ignoreReady = false;
  std::function<void()> m_onLoaded;
  std::function<void()> m_onRepaired;
};
