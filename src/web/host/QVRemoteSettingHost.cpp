/*
 * Shows the device pages in a modal dialog or in a tab. Either way the device is bound with setDev
 * before start is called. On closing, the dialog path stops the page's streams and the tab path
 * closes its JSON handle.
 */
#include "web/host/QVRemoteSettingHost.h"

#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"
#include "web/host/qvWebPage.h"
#include "widgets/dialogs/Dialog_Base.h"

void QVRemoteSettingHost::start(qvWebPage* page) {
  const QVAppSettings* settings = QVAppSettings::instance();
  page->startPage(0, settings ? settings->m_companyName : QString(),
                  settings && !settings->m_languageCode.isEmpty() ? settings->m_languageCode : QStringLiteral("ENU"));
}

void QVRemoteSettingHost::openRemoteSetting(DeviceIteminfo* device) {
  if (!device) return;
  auto* page = new qvWebPage(nullptr);
  page->setDev(device);
  start(page);
  // The frame owns the page and deletes it when it goes.
  Dialog_Base frame(page, coreText(kDialogTitle), nullptr, true, 0);
  frame.setObjectName(QStringLiteral("RemoteSettingDialog"));
  frame.setMaxOrMinEnable(true);
  frame.setWindowModality(Qt::ApplicationModal);
  frame.exec();
  // exec() returns once the dialog is closed; the page is still alive because the frame that
  // deletes it lasts until this function ends.
  page->CloseAllStream();
}

QWidget* QVRemoteSettingHost::makeRemoteSettingTab(QWidget* parent) {
  m_tab = new qvWebPage(parent);
  return m_tab;
}

void QVRemoteSettingHost::showRemoteSettingTab(QWidget* tab, DeviceIteminfo* device) {
  auto* page = qobject_cast<qvWebPage*>(tab);
  if (!page) return;
  page->setDev(device);
  start(page);
}

void QVRemoteSettingHost::closeRemoteSettingTab() {
  // The QPointer turns null when the tab is destroyed, so a late close does nothing.
  if (m_tab) m_tab->closeJsonHandle();
}
