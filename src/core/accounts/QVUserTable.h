// Access to table TUser on the database thread. Every operation except the
// deletes waits for the database thread; the records handed out are new and
// belong to the caller. Passwords are salted hashes: a login looks the
// account up by name and checks the password against its hash.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class DataBaseWrap;
class QSqlQuery;
class QVUser;
class qvDataBase;

class QVUserTable : public QObject {
  Q_OBJECT

 public:
  enum DBOperation { OpInsert = 0, OpUpdate = 1, OpUnused = 2, OpList = 3, OpSingle = 4, OpNames = 5 };

  // db null: the process-wide database (DataBaseWrap::getDbWrap()).
  explicit QVUserTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);
  ~QVUserTable() override;

  // Inserts the account; on success its ID is the new row id (0 on
  // failure). Password must be a hash (QVUser::setPlainPassword), and
  // LastLoginPwd empty or a hash: an account carrying anything else is
  // refused. RememberPwd keeps the column's default.
  bool addUser(QVUser* user);
  // Rewrites every field but Type of the row with the account's ID.
  bool modifyUser(const QVUser& user);
  bool modifyUserAutoLogin(const QVUser& user);
  // Queued; true once queued.
  bool deleteUser(qint64 id);
  bool deleteUser(const QString& name);

  // Each returns the rows of this call only.
  QList<QVUser*> getSubUsers();
  QList<QVUser*> getAllUsers();
  // Names, newest login first; accounts that never logged in come last.
  QStringList getRecentUserNames();
  int allUserCount();

  // The account with that name whose password is password, or null.
  QVUser* getUser(const QString& name, const QString& password);
  QVUser* getUser(const QString& name);
  QVUser* getSuperUser();
  // The account read by this object's last single-account query.
  QVUser* getUser(qint64 unused);

  // An account may log in by itself only while the password of its last
  // login is still its password: a password change ends automatic login.
  static bool checkPwd(const QVUser* user);

  qint64 lastInsertId() const { return m_lastInsertId; }
  bool result() const { return m_result; }

  // The same writes on a connection of a database job (so that the caller
  // can put them in one transaction with other rows); same refusals.
  static bool addUser(QVUser* user, qvDataBase& db);
  static bool modifyUser(const QVUser& user, qvDataBase& db);
  static bool deleteUser(qint64 id, qvDataBase& db);

  static QStringList sqlTexts();

 private:
  void OnUserTableOPResult(QSqlQuery* query, bool ok, DBOperation op);
  // Rows into new records of the caller's thread; false when the statement failed.
  bool readUsers(QSqlQuery* query, bool ok, QList<QVUser*>* users);
  bool run(const QString& sql, const QVariantList& values, DBOperation op);
  QVUser* single(const QString& sql, const QVariantList& values);
  QList<QVUser*> list(const QString& sql);

  DataBaseWrap* m_db;
  QThread* m_callerThread = nullptr;
  qint64 m_lastInsertId = 0;
  bool m_result = false;
  QList<QVUser*> m_usersRead;
  QStringList m_namesRead;
  QVUser* m_userRead = nullptr;
  QList<QVUser*> m_matches;  // accounts of a name, before the password check
};
