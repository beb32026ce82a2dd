// The one model of the operator accounts (TUser): a table of the super user
// first, then the sub-users, with a check column for multiple deletes; and
// the place where an account logs in and the logged-in user is switched.
// Passwords are checked only against the accounts' salted hashes.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "core/services/QVServiceApis.h"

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
  // Inserts and appends the account (the model takes it). A name another
  // account has is refused.
  bool addUser(QVUser* user);
  // Writes the account by ID and copies its name into the row. A rename to
  // a name another account has is refused (false, nothing written).
  bool ModifyUserInfo(int row, QVUser* user);
  void updataUserInfo();
  void deleteUserInfo(int row);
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
