#include "app/startup/QVStartupLogin.h"

#include <QLoggingCategory>
#include <memory>

#include "app/lookups/CXmlLanguage.h"
#include "app/startup/QVStartupLoginDialogs.h"
#include "core/accounts/QVUser.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "settings/QVAppSettings.h"
#include "user/login/QVUserForCMSLoginTable.h"
#include "user/accounts/qvAccountTableModel.h"

namespace {
Q_LOGGING_CATEGORY(lcLogin, "qv.app.login")

int stopDatabase(int code) {
  if (DataBaseWrap* db = DataBaseWrap::getDbWrap()) db->stopSqlnoWait();
  return code;
}

}  // namespace

int QVStartupLogin::run(QVStartupLoginDialogs& dialogs) {
  QVAppSettings* settings = QVAppSettings::instance();
  const bool complete = settings && settings->m_completeVersion;
  qvAccountTableModel* users = Model_ServiceLocator::service<qvAccountTableModel>();
  if (!users) {
    dialogs.showError(LoadStringFromID(4402));
    return stopDatabase(-1);
  }

  // 1. First-run registration of the administrator.
  bool loginAfter = false;
  std::unique_ptr<QVUser> superUser(users->getSuperUser());
  if (!superUser && complete) {
    const QVStartupLoginDialogs::Registration registration = dialogs.runRegistration();
    if (registration.result != 1) return stopDatabase(0);
    loginAfter = registration.loginAfter;
    if (registration.stored) {
      // The wizard wrote the administrator with its answers in one
      // transaction, and logged it in when asked: only check it is there.
      std::unique_ptr<QVUser> written(users->getSuperUser());
      if (!written) {
        qCCritical(lcLogin) << "the registration ended without an administrator account";
        dialogs.showError(LoadStringFromID(4402));
        return stopDatabase(-1);
      }
    } else {
      auto admin = std::make_unique<QVUser>();
      admin->Name = QStringLiteral("admin");
      admin->Type = 0;
      admin->setPlainPassword(registration.password);
      QVUser* stored = admin.get();
      if (!users->addUser(admin.release())) {
        // No administrator: never a main window without a user.
        qCCritical(lcLogin) << "the administrator account could not be stored";
        dialogs.showError(LoadStringFromID(4402));
        return stopDatabase(-1);
      }
      Model_ServiceLocator::setCurUser(stored);
      if (loginAfter && !users->userlogin(QStringLiteral("admin"), registration.password, false, false, false)) {
        qCWarning(lcLogin) << "the new administrator could not log in; the login dialog follows";
        loginAfter = false;
      }
      QVUserForCMSLoginTable names;
      names.addUser(QStringLiteral("admin"));
    }
  }

  // 2. Registered and logged in: no login dialog.
  superUser.reset(users->getSuperUser());
  if (complete && loginAfter && superUser) return 1;

  // 3. Automatic login of the last user.
  const bool devicePage = complete && settings && settings->lastLoginType.value();
  QVUser* current = Model_ServiceLocator::getCurUser();
  if (complete && current && current->AutoLogin) {
    if (qvAccountTableModel::checkPwd(current)) {
      // Logged in without the dialog: the system log keeps it as a login.
      if (QVLogApi* log = Model_ServiceLocator::service<QVLogApi>()) log->UserLogin();
      return 1;
    }
    dialogs.toast(LoadStringFromID(1143));
    if (dialogs.runLogin(devicePage) == 1) {
      qCDebug(lcLogin) << "done";
      return 1;
    }
    qCDebug(lcLogin) << "not done";
    return stopDatabase(0);
  }

  // 4. The login dialog.
  if (dialogs.runLogin(devicePage) == 1) {
    qCDebug(lcLogin) << "login done";
    return 1;
  }
  return stopDatabase(0);
}
