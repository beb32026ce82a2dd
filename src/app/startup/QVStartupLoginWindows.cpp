/*
 * Shows the real windows for the login step and translates their outcomes into the numbers
 * QVStartupLogin tests. Registration is left to the wizard, login runs in a modal frame, and
 * messages go to the notice service or a message box.
 */
#include "app/startup/QVStartupLoginWindows.h"

#include <QLoggingCategory>
#include <QMessageBox>

#include "app/lookups/CXmlLanguage.h"
#include "core/services/Model_ServiceLocator.h"
#include "user/login/QVSuperUserSetup.h"
#include "user/login/Widget_UserLogin.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"

namespace {
Q_LOGGING_CATEGORY(lcLoginWindows, "qv.app.login")
constexpr int kTextLogin = 973;
}

QVStartupLoginDialogs::Registration QVStartupLoginWindows::runRegistration() {
  // The registration wizard writes "admin" and its answers itself.
  Registration registration;
  // Set for every outcome, so QVStartupLogin only checks that the administrator exists. Otherwise
  // it would add the account itself with the password field, which stays empty here.
  registration.stored = true;
  switch (QVSuperUserSetup::run(Model_ServiceLocator::service<qvAccountTableModel>())) {
    case QVSuperUserSetup::Cancelled:
      registration.result = 0;
      break;
    case QVSuperUserSetup::LoggedIn:
      registration.result = 1;
      registration.loginAfter = true;
      break;
    // Both count as completed but not logged in, so the login step goes on to the automatic login
    // or the login dialog.
    case QVSuperUserSetup::Registered:
    case QVSuperUserSetup::NotNeeded:
      registration.result = 1;
      break;
  }
  qCInfo(lcLoginWindows) << "registration ended:" << registration.result << "logged in:" << registration.loginAfter;
  return registration;
}

int QVStartupLoginWindows::runLogin(bool devicePage) {
  auto* body = new Widget_UserLogin(nullptr, false);
  // Its title names the window only: the title bar is hidden.
  Dialog_Base frame(body, LoadStringFromID(kTextLogin), nullptr, true, 0);
  frame.getDialogTitle()->hide();
  if (devicePage) body->lastLoginByDevice(true);
  frame.setWindowModality(Qt::ApplicationModal);
  frame.show();
  frame.raise();
  frame.activateWindow();
  body->setDefaultFouce();
  frame.setWindowStaysOnTopHint(true);
  qCInfo(lcLoginWindows) << "login dialog shown";
  // Blocks until the dialog ends. The caller takes only 1 as a login; any other result stops the
  // database thread and ends the step with 0.
  return frame.exec();
}

void QVStartupLoginWindows::toast(const QString& text) {
  // Without the notice service the text is dropped and the login step simply continues.
  if (Model_MsgHelper* notices = Model_ServiceLocator::service<Model_MsgHelper>()) *notices << text;
}

void QVStartupLoginWindows::showError(const QString& text) {
  // Returns only when the box is closed, so the caller stops the database after the operator has
  // seen the text.
  QMessageBox::critical(nullptr, QString(), text);
}
