/*
 * Holds the account records as table rows and runs logins and user switches. Rows are read through
 * QVUserTable; adds, edits and deletes go through QVAccountWriter and touch m_rows only once the
 * write has succeeded. A login finds the account, finishLogin writes its bookkeeping, and
 * becomeCurrent makes the record the current user and reloads the rows for it. A record whose
 * parent is this model belongs to the QObject tree, the others are deleted by hand, so code that
 * drops a row tests the parent first. Check marks are a dynamic property on the records and vanish
 * when these are reloaded.
 */
#include "user/accounts/qvAccountTableModel.h"

#include <QDateTime>
#include <QSortFilterProxyModel>
#include <memory>

#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/crypto/PasswordHash.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeNodes.h"
#include "user/accounts/QVAccountSessionApi.h"
#include "user/accounts/QVAccountWriter.h"
#include "user/rights/QVChannelRightTable.h"
#include "user/accounts/UserLog.h"

namespace {

constexpr int kColumns = 5;
constexpr int kEditableRole = Qt::UserRole + 1;
const char kCheckProperty[] = "qvCheckState";

// A record never marked has no such property; the invalid QVariant converts to 0, which is
// Qt::Unchecked.
int checkState(const QVUser* user) { return user->property(kCheckProperty).toInt(); }
void setCheckState(QVUser* user, int state) { user->setProperty(kCheckProperty, state); }

// Null when no part is registered, so callers test the result before use.
QVAccountSessionApi* session() { return Model_ServiceLocator::service<QVAccountSessionApi>(); }
QVLogApi* accountLog() { return Model_ServiceLocator::service<QVLogApi>(); }

bool isPlaying(const qvChannelData* channel) {
  const int status = channel->m_previewStatus;
  return status == 2 || status == 3 || status == 5;
}

// Visits the whole tree below node and keeps a channel once even if it is met twice, so that it is
// not stopped twice.
void collectPlaying(qvItemData* node, QList<qvChannelData*>& out) {
  if (!node) return;
  if (node->getTreeItemType() == qvItemData::ChannelItem) {
    auto* channel = static_cast<qvChannelData*>(node);
    if (isPlaying(channel) && !out.contains(channel)) out.append(channel);
  }
  for (qvItemData* child : node->children()) collectPlaying(child, out);
}

}  // namespace

qvAccountTableModel::qvAccountTableModel(QObject* parent, DataBaseWrap* db)
    : QAbstractTableModel(parent), m_db(db) {
  m_header << coreText(157) << coreText(303) << coreText(908) << coreText(817) << tr(" ");
}

qvAccountTableModel::~qvAccountTableModel() { clearRows(); }

// ---- Loading ---------------------------------------------------------------------------

void qvAccountTableModel::clearRows() {
  // The registry's current-user records are children of this model and stay
  // until it goes; the other rows are its own.
  for (QVUser* user : m_rows)
    if (user->parent() != this) delete user;
  m_rows.clear();
}

void qvAccountTableModel::loadRows() {
  // This deletes records that model indexes still carry as internal pointers, so callers put the
  // load inside a model reset.
  clearRows();
  QVUserTable table(nullptr, m_db);
  if (QVUser* super = table.getSuperUser()) m_rows.append(super);
  for (QVUser* sub : table.getSubUsers()) m_rows.append(sub);
}

void qvAccountTableModel::InitData() {
  beginResetModel();
  loadRows();
  endResetModel();
  QVUserTable table(nullptr, m_db);
  const QStringList recent = table.getRecentUserNames();
  // Without a recent login, or when that account is no longer in the table, the current user stays
  // as it was.
  if (recent.isEmpty()) return;
  std::unique_ptr<QVUser> last(table.getUser(recent.first()));
  if (!last) return;
  // The current user is a separate record from the row of the same account. With the model as
  // parent it survives clearRows, which a later Init calls while the record is still in use.
  auto* current = new QVUser(*last);
  current->setParent(this);
  Model_ServiceLocator::setCurUser(current);
}

void qvAccountTableModel::Init() {
  QVUser* current = Model_ServiceLocator::getCurUser();
  if (!current) return;
  beginResetModel();
  // A sub-user's only row is the current record itself, so an edit of that row changes the current
  // user too. For the super user the rows are fresh records from the database.
  if (current->Type == 1) {
    clearRows();
    m_rows.append(current);
  } else {
    loadRows();
  }
  endResetModel();
}

// ---- Table model -----------------------------------------------------------------------

QModelIndex qvAccountTableModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || !hasIndex(row, column, parent)) return QModelIndex();
  return createIndex(row, column, row < m_rows.size() ? m_rows.at(row) : nullptr);
}

int qvAccountTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int qvAccountTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant qvAccountTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size()) return QVariant();
  const QVUser* user = m_rows.at(index.row());
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role == kEditableRole) {
    const QVUser* current = Model_ServiceLocator::getCurUser();
    // The super user and the logged-in account are not editable under this role. IDs are compared,
    // not pointers, because the row and the current user can be two records of one account.
    return user->Type != 0 && (!current || user->ID != current->ID);
  }
  if (role != Qt::DisplayRole) return QVariant();
  switch (index.column()) {
    case 0:
      return index.row() + 1;
    case 1:
      return user->Name;
    case 2:
      if (user->Type == 1) return coreText(923);
      if (user->Type == 0) return coreText(924);
      return QVariant();
    default:
      return QVariant();
  }
}

bool qvAccountTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !value.isValid() || !index.isValid()) return false;
  QVUser* user = objectPointFromIndex(index);
  if (!user) return false;
  const int state = value.toInt();
  // Only 0 (Unchecked) and 2 (Checked) are stored; PartiallyChecked is a state of the header,
  // worked out from all rows, and never of a single row.
  if (state == Qt::Unchecked || state == Qt::Checked) setCheckState(user, state);
  analyseDataChange();
  return true;
}

QVariant qvAccountTableModel::headerData(int section, Qt::Orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (section < 0) return QString();
  if (section >= m_header.size()) return QVariant();
  return m_header.at(section);
}

Qt::ItemFlags qvAccountTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (index.column() == 4) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool qvAccountTableModel::checkDelItem(const QModelIndex&) { return true; }

// Works out the header's state from the marks: with five rows, none marked gives Unchecked, two
// give PartiallyChecked and five give Checked. Testing for more than 0 first keeps an empty table
// Unchecked, although 0 marks then equal 0 rows.
void qvAccountTableModel::analyseDataChange() {
  int checked = 0;
  for (const QVUser* user : m_rows)
    if (checkState(user) == Qt::Checked) ++checked;
  Qt::CheckState state = Qt::Unchecked;
  if (checked > 0) state = checked == m_rows.size() ? Qt::Checked : Qt::PartiallyChecked;
  emit dataChangeToheader(state);
}

// Sets all rows to one state and, unlike setData, emits no dataChangeToheader, so a header that
// asked for the change gets no echo.
void qvAccountTableModel::checkStateChange(Qt::CheckState state) {
  beginResetModel();
  for (QVUser* user : m_rows) setCheckState(user, state);
  endResetModel();
}

QVUser* qvAccountTableModel::objectPointFromIndex(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  QModelIndex source = index;
  // Views work on the sort proxy, whose row numbers differ from those of m_rows once sorted, so
  // its indexes are mapped back first. An index of any other model gives null.
  if (m_proxy && index.model() == m_proxy) source = m_proxy->mapToSource(index);
  if (source.model() != this) return nullptr;
  return GetUserByRow(source.row());
}

QAbstractItemModel* qvAccountTableModel::getTableModel() {
  // Each call makes a new proxy, and objectPointFromIndex maps only indexes of the one made last.
  m_proxy = new QSortFilterProxyModel(this);
  m_proxy->setSourceModel(this);
  m_proxy->setDynamicSortFilter(true);
  return m_proxy;
}

qvAccountTableModel* qvAccountTableModel::getProxySourceModel(const QAbstractItemModel* proxy) {
  const auto* sorted = qobject_cast<const QSortFilterProxyModel*>(proxy);
  return sorted ? qobject_cast<qvAccountTableModel*>(sorted->sourceModel()) : nullptr;
}

// ---- Accounts ----------------------------------------------------------------------------

QVUser* qvAccountTableModel::getSuperUser() {
  QVUserTable table(nullptr, m_db);
  std::unique_ptr<QVUser> super(table.getSuperUser());
  return super ? new QVUser(*super) : nullptr;
}

bool qvAccountTableModel::checkPwd(const QVUser* user) { return QVUserTable::checkPwd(user); }

// Sees the loaded rows only, so in a sub-user's model other accounts' names give 0; nameTaken asks
// the database.
int qvAccountTableModel::checkuser(const QString& name) const {
  for (const QVUser* user : m_rows)
    if (user->Name == name) return 1;
  return 0;
}

void qvAccountTableModel::getAllUserName(QStringList& names) const {
  for (const QVUser* user : m_rows) names.append(user->Name);
}

QVUser* qvAccountTableModel::GetUserByRow(int row) const {
  return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

bool qvAccountTableModel::nameTaken(const QString& name, qint64 exceptId) const {
  // The table, not the rows: a sub-user's model lists only itself.
  QVUserTable table(nullptr, m_db);
  std::unique_ptr<QVUser> other(table.getUser(name));
  // An account does not block its own name: saving account 7 under its old name finds ID 7, which
  // is exceptId, and passes. addUser has no account to except and passes -1.
  return other && other->ID != exceptId;
}

bool qvAccountTableModel::addUser(QVUser* user, const QVChannelRights& rights) {
  if (!user || nameTaken(user->Name, -1)) {
    qCWarning(lcUser) << "account not added: the name is taken";
    return false;
  }
  if (!QVAccountWriter(m_db).addAccount(*user, rights)) return false;
  beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
  // Without a parent the record is freed by clearRows or a delete; a parent left in place could
  // free it a second time.
  user->setParent(nullptr);
  m_rows.append(user);
  endInsertRows();
  qCInfo(lcUser) << "account added:" << user->Name;
  if (QVLogApi* log = accountLog()) log->AddUserAccountOperation();
  return true;
}

bool qvAccountTableModel::ModifyUserInfo(int row, QVUser* user, const QVChannelRights& rights) {
  QVUser* record = GetUserByRow(row);
  // A row number can point to another account after a delete or reload, so the ID has to match as
  // well.
  if (!user || !record || user->ID != record->ID) return false;
  if (nameTaken(user->Name, user->ID)) {
    qCWarning(lcUser) << "account not renamed: the name is taken";
    return false;
  }
  QVUser stored(*user);
  stored.Type = record->Type;  // no edit changes the kind of an account
  if (!QVAccountWriter(m_db).modifyAccount(stored, rights)) return false;
  if (record != user) {
    // The mark belongs to the row, not to the edit, so it is saved and set again around the
    // assignment. When the caller passed the row's own record there is nothing to copy.
    const QVariant mark = record->property(kCheckProperty);
    *record = stored;
    record->setProperty(kCheckProperty, mark);
  }
  // The empty reset makes attached views read all rows again.
  beginResetModel();
  endResetModel();
  analyseDataChange();
  qCInfo(lcUser) << "account modified:" << record->Name;
  if (QVLogApi* log = accountLog()) log->ModifyUserAccountOperation();
  return true;
}

void qvAccountTableModel::updataUserInfo() {
  beginResetModel();
  endResetModel();
  analyseDataChange();
}

bool qvAccountTableModel::deleteUserInfo(int row) {
  QVUser* record = GetUserByRow(row);
  if (!record) return false;
  if (record->Type == 0) {
    qCWarning(lcUser) << "the super user is never deleted";
    return false;
  }
  if (!QVAccountWriter(m_db).deleteAccounts({record->ID})) return false;
  // Copied now, because the log line below needs the name after the record may be gone.
  const QString name = record->Name;
  beginResetModel();
  m_rows.removeAt(row);
  // A current-user record may still be in use through the service locator, so it only leaves the
  // list.
  if (record->parent() != this) delete record;
  endResetModel();
  analyseDataChange();
  qCInfo(lcUser) << "account deleted:" << name;
  if (QVLogApi* log = accountLog()) log->DelUserAccountOperation();
  return true;
}

qvAccountTableModel::DeleteResult qvAccountTableModel::deleteCheckedUsers() {
  // A checked super user stops everything before anything is written.
  QList<qint64> ids;
  for (const QVUser* user : m_rows) {
    if (checkState(user) != Qt::Checked) continue;
    if (user->Type == 0) return SuperUserChecked;
    ids.append(user->ID);
  }
  if (ids.isEmpty()) return Deleted;
  if (!QVAccountWriter(m_db).deleteAccounts(ids)) return WriteFailed;
  QStringList names;
  beginResetModel();
  // Going from the last row to the first keeps the positions still to visit valid: with rows 1 and
  // 3 marked, removing 3 leaves 1 in place. Prepending the names restores table order for the log.
  for (int i = m_rows.size() - 1; i >= 0; --i) {
    QVUser* user = m_rows.at(i);
    if (!ids.contains(user->ID)) continue;
    names.prepend(user->Name);
    m_rows.removeAt(i);
    if (user->parent() != this) delete user;
  }
  endResetModel();
  analyseDataChange();
  for (const QString& name : names) {
    qCInfo(lcUser) << "account deleted:" << name;
    if (QVLogApi* log = accountLog()) log->DelUserAccountOperation();
  }
  return Deleted;
}

bool qvAccountTableModel::deleteUsersInfo(QObject*) { return deleteCheckedUsers() == Deleted; }

// ---- Login and user switch ---------------------------------------------------------------

bool qvAccountTableModel::userlogin(const QString& name, const QString& password, bool autoLogin, bool rememberPwd,
                                    bool isSwitch) {
  if (password.isEmpty() || password.size() > kMaxPasswordLength) {
    qvPasswordHash::burnVerificationTime();  // answers no faster than a real check
    return false;
  }
  QVUserTable table(nullptr, m_db);
  std::unique_ptr<QVUser> found(table.getUser(name, password));
  // finishLogin makes its own copy, so found is freed here whatever the outcome; a null found
  // means a failed login.
  return finishLogin(found.get(), autoLogin, rememberPwd, isSwitch);
}

bool qvAccountTableModel::userloginRemembered(const QString& name, bool autoLogin, bool rememberPwd, bool isSwitch) {
  QVUserTable table(nullptr, m_db);
  std::unique_ptr<QVUser> found(table.getUser(name));
  // The record was fetched by name alone, so these tests take the place of the password; without
  // them a name would be enough to log in.
  if (!found || !found->RememberPwd || !checkPwd(found.get())) return false;
  return finishLogin(found.get(), autoLogin, rememberPwd, isSwitch);
}

// Order matters here. The bookkeeping is written first, then playing channels are settled and the
// logoff logged while the old user is still current, and only then does the new one take over.
bool qvAccountTableModel::finishLogin(QVUser* found, bool autoLogin, bool rememberPwd, bool isSwitch) {
  if (!found) return false;
  auto* record = new QVUser(*found);
  record->setParent(this);
  record->LastLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  record->LoginTimes += 1;
  record->AutoLogin = autoLogin;
  record->RememberPwd = rememberPwd;
  // Keeps the stored password of this login, by which checkPwd can later tell whether it has
  // changed since.
  record->LastLoginPwd = record->Password;
  QVUserTable(nullptr, m_db).modifyUser(*record);

  const QVUser* current = Model_ServiceLocator::getCurUser();
  // A login that is no switch, has no named user before it or stays on the same name takes over
  // directly, with no question, logoff entry or curUserChangeSingal.
  if (!isSwitch || !current || current->Name.isEmpty() || current->Name == record->Name) {
    becomeCurrent(record);
    return true;
  }
  const QList<qvChannelData*> playing = playingChannels();
  QVAccountSessionApi* hooks = session();
  if (!playing.isEmpty()) {
    // While channels play, a switch needs the operator's consent; with no session part registered
    // to ask, it is refused.
    if (!hooks || !hooks->confirmStopPlaying()) {
      delete record;  // the login bookkeeping above stays written
      return false;
    }
    hooks->stopPlaying(playing);
  }
  if (hooks && current) hooks->logUserLogoff(*current);
  becomeCurrent(record);
  // Emitted last, so receivers already find the new user and the new rows.
  emit curUserChangeSingal();
  return true;
}

// setCurUser has to come before Init, which picks the rows by the current user, and before the
// login entry, which is to name the new one.
void qvAccountTableModel::becomeCurrent(QVUser* record) {
  Model_ServiceLocator::setCurUser(record);
  Init();
  if (QVAccountSessionApi* hooks = session()) hooks->logUserLogin(*record);
}

QList<qvChannelData*> qvAccountTableModel::playingChannels() const {
  QList<qvChannelData*> playing;
  // Without a group tree the list stays empty, which finishLogin takes as nothing to stop.
  if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) collectPlaying(tree->getRoot(), playing);
  return playing;
}
