// One operator account (a TUser row) in memory.
#pragma once

#include <QObject>
#include <QString>

class DataBaseWrap;

class QVUser : public QObject {
  Q_OBJECT

 public:
  explicit QVUser(QObject* parent = nullptr);
  // Copies every field; the copy has no parent.
  QVUser(const QVUser& other);
  QVUser& operator=(const QVUser& other);

  // Sets Password to a new salted hash of the password and PwdLength to its
  // length in characters. The password itself is kept nowhere.
  void setPlainPassword(const QString& password);
  // True when password is this account's password (constant-time check).
  bool checkPassword(const QString& password) const;

  // Text ids 717 (super user), 718 (sub-user) or 719 (any other type).
  int typeStringId() const;
  QString changeTypeToString() const;

  // Logs an account in: finds the account by name and password; none: null.
  // Otherwise stores LoginTimes + 1, the current local time as
  // LastLoginTime, the two flags and LastLoginPwd = Password, and returns a
  // new record with those values (the caller owns it). db null: the
  // process-wide database.
  static QVUser* login(const QString& name, const QString& password, bool autoLogin, bool rememberPwd,
                       DataBaseWrap* db = nullptr);

  qint64 ID = 0;
  qint8 Type = 1;  // 0 super user, 1 sub-user
  qint64 LoginTimes = 0;
  QString Name;
  QString Password;  // salted hash (PasswordHash.h)
  QString LastLoginTime;  // "yyyy-MM-dd hh:mm:ss", local time
  bool AutoLogin = false;
  bool RememberPwd = false;
  int PwdLength = 0;
  QString LastLoginPwd;  // the Password hash in force at the last login
  bool DeviceOP = true;
  bool GroupOP = true;
  bool LogOP = true;
  bool EmapOP = true;
  bool LocalRecScheOP = true;
  bool AlarmConfig = true;
  bool GetReportOP = true;
};
