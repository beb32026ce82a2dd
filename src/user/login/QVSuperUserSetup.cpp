/*
 * Decides whether the first administrator must be registered, shows the wizard modally and then
 * brings the account model, the login state and the remembered names in line with what it wrote.
 */
#include "user/login/QVSuperUserSetup.h"

#include <memory>

#include "core/accounts/QVUser.h"
#include "core/services/Model_ServiceLocator.h"
#include "settings/QVAppSettings.h"
#include "user/login/QVUserForCMSLoginTable.h"
#include "user/accounts/UserLog.h"
#include "user/admin/Widget_SuperUser_register.h"
#include "user/accounts/qvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"

QVSuperUserSetup::Outcome QVSuperUserSetup::run(qvAccountTableModel* accounts, DataBaseWrap* db) {
  const QVAppSettings* settings = QVAppSettings::instance();
  if (!accounts || !settings || !settings->m_completeVersion) return NotNeeded;
  // The object getSuperUser returns is owned here; the temporary unique_ptr frees it after the
  // null test.
  if (std::unique_ptr<QVUser>(accounts->getSuperUser())) return NotNeeded;

  auto* wizard = new Widget_SuperUser_register(nullptr, db);
  Dialog_Base frame(wizard, QString(), nullptr, true, 0);
  frame.setDialogTitle(QStringLiteral("Initialization"));
  frame.hideBtnInfo();
  frame.raise();
  frame.activateWindow();
  frame.setWindowStaysOnTopHint(true);
  if (frame.exec() != 1) return Cancelled;

  const bool loginNow = wizard->getLoginStatus();
  const QString typed = wizard->takeTypedPassword();
  // The wizard wrote the account; the model reads it back and makes the
  // administrator the current user.
  accounts->InitData();
  bool loggedIn = false;
  // Must follow InitData, since the model has to know the new account first.
  if (loginNow) loggedIn = accounts->userlogin(QStringLiteral("admin"), typed, false, false, false);
  QVUserForCMSLoginTable(nullptr, db).addUser(QStringLiteral("admin"));
  if (loginNow && !loggedIn) qCWarning(lcUser) << "the new administrator could not be logged in";
  // A requested login that fails still ends as Registered, so the login dialog follows and the
  // operator can try again.
  return loggedIn ? LoggedIn : Registered;
}
