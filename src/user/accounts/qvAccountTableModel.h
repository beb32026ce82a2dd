// The one model of the operator accounts (TUser): a table of the super user
// first, then the sub-users, with a check column for multiple deletes; and
// the place where an account logs in and the logged-in user is switched.
// Passwords are checked only against the accounts' salted hashes.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "core/services/QVServiceApis.h"
#include "user/rights/QVChannelRight.h"

class DataBaseWrap;
class QAbstractItemModel;
class QSortFilterProxyModel;
class QVUser;
class qvChannelData;

class qvAccountTableModel : public QAbstractTableModel, public QVAccountModelApi {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit qvAccountTableModel(QObject* parent = nullptr, DataBaseWrap* db = nullptr);
  ~qvAccountTableModel() override;

  // Start-up: the rows, and the account that logged in last as current user.
  void InitData() override;
  // After a login: all accounts for the super user, the account alone for a
  // sub-user.
  void Init();

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Role 10 on an index of the sort proxy: the row's check mark.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  virtual bool checkDelItem(const QModelIndex& index);

  void analyseDataChange();
  void checkStateChange(Qt::CheckState state);
  QVUser* objectPointFromIndex(const QModelIndex& index) const;

  QAbstractItemModel* getTableModel();
  static qvAccountTableModel* getProxySourceModel(const QAbstractItemModel* proxy);

  // ---- Accounts --------------------------------------------------------------
  // A copy the caller owns, or null.
  QVUser* getSuperUser();
  // Automatic login: the password stored by the account's last login is
  // still its password.
  static bool checkPwd(const QVUser* user);
  // 1 when a row has exactly this name (case-sensitive), else 0.
  int checkuser(const QString& name) const;
  void getAllUserName(QStringList& names) const;
  // The row's record itself; null outside the rows.
  QVUser* GetUserByRow(int row) const;
  // Inserts and appends the account (the model takes it), with its rights
  // rows in the same transaction. A name another account has is refused.
  // False: nothing stored, the caller keeps the record.
  bool addUser(QVUser* user, const QVChannelRights& rights = {});
  // Writes the account by ID with the rights in one transaction; only once
  // that is stored does the row's record take the account's fields. A
  // rename to a name another account has is refused (false, nothing
  // written). The super user stays the super user.
  bool ModifyUserInfo(int row, QVUser* user, const QVChannelRights& rights = {});
  void updataUserInfo();
  // Deletes the row's account with its rights (one transaction); the super
  // user is never deleted. False: nothing deleted.
  bool deleteUserInfo(int row);

  enum DeleteResult { Deleted, SuperUserChecked, WriteFailed };
  // Deletes every checked account with its rights, all in one transaction;
  // a checked super user stops it before anything is written, and a failed
  // write leaves every row in place.
  DeleteResult deleteCheckedUsers();
  // True when the checked accounts are gone (or none was checked).
  bool deleteUsersInfo(QObject* sender = nullptr);

  // Logs the account in with the password typed (checked against its hash).
  // An empty password or one over kMaxPasswordLength characters never
  // matches. isSwitch: a running application switches its user.
  bool userlogin(const QString& name, const QString& password, bool autoLogin, bool rememberPwd, bool isSwitch);
  // The same without a password, through the stored check: only an account
  // whose password was remembered (RememberPwd) and is still the one of its
  // last login (checkPwd).
  bool userloginRemembered(const QString& name, bool autoLogin, bool rememberPwd, bool isSwitch);

  static constexpr int kMaxPasswordLength = 32;
  // The database the model reads and writes (the account dialog reads the
  // rights from the same one).
  DataBaseWrap* database() const { return m_db; }

  int m_hoverRow = -1;

 signals:
  void dataChangeToheader(Qt::CheckState state);
  void curUserChangeSingal();

 private:
  // Login bookkeeping of a found account, then the switch rules.
  bool finishLogin(QVUser* found, bool autoLogin, bool rememberPwd, bool isSwitch);
  void becomeCurrent(QVUser* record);
  QList<qvChannelData*> playingChannels() const;
  void loadRows();
  void clearRows();
  bool nameTaken(const QString& name, qint64 exceptId) const;

  DataBaseWrap* m_db;
  QList<QVUser*> m_rows;
  QStringList m_header;
  QSortFilterProxyModel* m_proxy = nullptr;
};
