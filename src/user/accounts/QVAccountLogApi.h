// The operation log entries of account changes (added, modified, deleted).
// The log front end registers its part; without one the users' log
// category keeps the line (the name only, never a password).
#pragma once

#include <QString>

class QVUser;

class QVAccountLogApi {
 public:
  virtual ~QVAccountLogApi() = default;
  virtual void AddUserAccountOperation(const QVUser& user);
  virtual void ModifyUserAccountOperation(const QVUser& user);
  virtual void DelUserAccountOperation(const QString& name);

  // The registered one, else the default above.
  static QVAccountLogApi& current();
};
