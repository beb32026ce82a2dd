// The web client's answer to the remote-setting entry points: the page host
// in a modal dialog frame (title text 617) for the device table, or as the
// main window's tab in device-login mode. Both start the pages with vendor
// type 0, the settings' company name and the current language code.
#pragma once

#include <QPointer>

#include "core/services/QVRemoteSettingApi.h"

class qvWebPage;

class QVRemoteSettingHost : public QVRemoteSettingApi {
 public:
  static constexpr int kDialogTitle = 617;

  void openRemoteSetting(DeviceIteminfo* device) override;
  QWidget* makeRemoteSettingTab(QWidget* parent) override;
  void showRemoteSettingTab(QWidget* tab, DeviceIteminfo* device) override;
  void closeRemoteSettingTab() override;

  // Starts a bound page with the settings' company name and language.
  static void start(qvWebPage* page);

 private:
  QPointer<qvWebPage> m_tab;
};
