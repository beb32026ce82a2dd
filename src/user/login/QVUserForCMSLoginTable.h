// Table TUserForCMSLogin: the account names the login dialog remembers. The
// names are only a convenience list; the accounts live in TUser. Reads and
// inserts wait for the database thread, deletions are queued. Names are
// bound values, stored and matched exactly.
#pragma once

#include <QObject>
#include <QStringList>

class DataBaseWrap;

class QVUserForCMSLoginTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit QVUserForCMSLoginTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  QStringList getUsers();
  bool addUser(const QString& name);
  // Every row of the name.
  void delUser(const QString& name);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
