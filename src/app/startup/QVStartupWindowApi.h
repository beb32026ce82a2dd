// What the start-up sequence asks of the main window: its registry handle
// (the receiver of event 1039), the news that the services are ready and
// that the local record files have been repaired, and showing it.
#pragma once

#include <functional>

class QVMainWindowApi;
class QWidget;

class QVStartupWindowApi {
 public:
  virtual ~QVStartupWindowApi() = default;
  virtual QVMainWindowApi* registryWindow() = 0;
  virtual QWidget* widget() = 0;
  // loaded: the registry's loads ended (event 1039); repaired: the start-up
  // repair of the local record files ended. Each is called once.
  virtual void setReadyCallbacks(std::function<void()> loaded, std::function<void()> repaired) = 0;
  // Makes the status bar's pop-up visible.
  virtual void onShowctrl() = 0;
  // Shows the window maximised with its extra windows.
  virtual void showMaxReq() = 0;
  virtual void setServiceState(bool ready) = 0;
  virtual bool getServiceState() const = 0;
};
