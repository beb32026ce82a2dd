// The remote setting of a device (its configuration web pages) as the pages
// that open it reach it: the device table opens it as a modal dialog, the
// main window keeps it as a tab in device-login mode. The web client
// registers the implementation; without it the callers offer nothing.
#pragma once

class DeviceIteminfo;
class QWidget;

class QVRemoteSettingApi {
 public:
  virtual ~QVRemoteSettingApi() = default;
  // Shows the device's pages in a modal dialog; returns when it is closed,
  // with the sessions the pages opened closed.
  virtual void openRemoteSetting(DeviceIteminfo* device) = 0;
  // Device-login mode: the tab's page (parent owns it); the tab binds the
  // logged-in device and starts the page each time it is selected (only
  // the first start loads), and closes its sessions before the device logs out.
  virtual QWidget* makeRemoteSettingTab(QWidget* parent) = 0;
  virtual void showRemoteSettingTab(QWidget* tab, DeviceIteminfo* device) = 0;
  // Closes the sessions of the tab made last (the close sequence, before
  // the device logs out); nothing without one.
  virtual void closeRemoteSettingTab() = 0;
};
