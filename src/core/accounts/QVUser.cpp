/*
 * Holds an operator account and carries out its login. The login lets QVUserTable find the row by
 * name and password, updates a copy of it and writes that copy back. Passwords enter as plain text
 * and are kept and compared as hashes by qvPasswordHash.
 */
#include "core/accounts/QVUser.h"

#include <QDateTime>

#include "core/accounts/QVUserTable.h"
#include "core/crypto/PasswordHash.h"
#include "core/services/QVTextSource.h"

QVUser::QVUser(QObject* parent) : QObject(parent) {}

QVUser::QVUser(const QVUser& other) : QObject(nullptr) { *this = other; }

// QObject has no assignment of its own, so the fields are copied one by one and a new field must
// be added here. Parent and signal connections stay as they are.
QVUser& QVUser::operator=(const QVUser& other) {
  if (this == &other) return *this;
  ID = other.ID;
  Type = other.Type;
  LoginTimes = other.LoginTimes;
  Name = other.Name;
  Password = other.Password;
  LastLoginTime = other.LastLoginTime;
  AutoLogin = other.AutoLogin;
  RememberPwd = other.RememberPwd;
  PwdLength = other.PwdLength;
  LastLoginPwd = other.LastLoginPwd;
  DeviceOP = other.DeviceOP;
  GroupOP = other.GroupOP;
  LogOP = other.LogOP;
  EmapOP = other.EmapOP;
  LocalRecScheOP = other.LocalRecScheOP;
  AlarmConfig = other.AlarmConfig;
  GetReportOP = other.GetReportOP;
  return *this;
}

void QVUser::setPlainPassword(const QString& password) {
  Password = qvPasswordHash::make(password);
  PwdLength = password.size();
}

bool QVUser::checkPassword(const QString& password) const { return qvPasswordHash::verify(password, Password); }

int QVUser::typeStringId() const {
  switch (Type) {
    case 0:
      return 717;
    case 1:
      return 718;
    default:
      return 719;
  }
}

QString QVUser::changeTypeToString() const { return coreText(typeStringId()); }

QVUser* QVUser::login(const QString& name, const QString& password, bool autoLogin, bool rememberPwd,
                      DataBaseWrap* db) {
  QVUserTable table(nullptr, db);
  QVUser* found = table.getUser(name, password);
  if (!found) return nullptr;
  auto* user = new QVUser(*found);
  delete found;
  user->LastLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  user->LoginTimes += 1;
  user->AutoLogin = autoLogin;
  user->RememberPwd = rememberPwd;
  // Remembers the stored hash, not the typed text: QVUserTable::checkPwd compares the two, and a
  // later setPlainPassword makes them differ.
  user->LastLoginPwd = user->Password;
  table.modifyUser(*user);
  return user;
}
