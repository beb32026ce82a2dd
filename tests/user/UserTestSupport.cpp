/*
 * Sets up the surroundings the users tests run in: accounts and channel rows written to a test
 * database, a tree of channels, and the user services placed in the registry. The model under test
 * then finds these through the registry as it would in the program, and RecordingSession notes in
 * one list what it is asked to do, so that tests can compare the order as well as the content. The
 * scope objects change process-wide state, so they have to live as long as the code that uses
 * them.
 */
#include "user/UserTestSupport.h"

#include <QSqlQuery>
#include <memory>

#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/crypto/PasswordHash.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/QVAppSettings.h"
#include "user/rights/QVCurUserRight.h"
#include "user/history/QVDevForCMSLogins.h"
#include "user/accounts/qvAccountTableModel.h"

namespace qvtest {

CompleteVersion::CompleteVersion(bool on) : m_before(QVAppSettings::instance()->m_completeVersion) {
  QVAppSettings::instance()->m_completeVersion = on;
}

// Puts back the value found at the start, not a fixed one, so nested scopes unwind correctly.
CompleteVersion::~CompleteVersion() { QVAppSettings::instance()->m_completeVersion = m_before; }

qint64 addAccount(DataBaseWrap* db, const QString& name, const QString& password, int type, bool rememberPwd) {
  QVUser user;
  user.Name = name;
  user.Type = static_cast<qint8>(type);
  user.Password = qvPasswordHash::make(password, kTestHashIterations);
  user.PwdLength = password.size();
  QVUserTable table(nullptr, db);
  // Takes the address because the ID returned at the end is read from this same object after the
  // insert.
  if (!table.addUser(&user)) return 0;
  if (rememberPwd) {
    // As a login with "remember" ticked leaves it.
    user.RememberPwd = true;
    // Copies the hash made above instead of hashing again, so both columns hold the same text.
    user.LastLoginPwd = user.Password;
    table.modifyUser(user);
  }
  return user.ID;
}

ChannelTree::ChannelTree() : m_root(new qvGroupData()) { m_root->setTreeItemType(qvItemData::TopGroupItem); }

ChannelTree::~ChannelTree() {
  // Leaves the registry before the root is deleted, so that no lookup can reach a tree whose nodes
  // are gone.
  ServiceRegistry::instance().remove<QVTreeModelBase>();
  delete m_root;
}

qvItemData* ChannelTree::getRoot() const { return m_root; }

qvChannelData* ChannelTree::addChannel(quint64 id, int previewStatus) {
  auto* channel = new qvChannelData();
  channel->m_ID = id;
  channel->m_previewStatus = previewStatus;
  m_root->appendChild(channel);
  return channel;
}

void ChannelTree::install() {
  // Not owned by the registry: the test keeps the tree.
  ServiceRegistry::instance().install<QVTreeModelBase>(std::shared_ptr<QVTreeModelBase>(this, [](QVTreeModelBase*) {}));
}

bool addGroupChannel(DataBaseWrap* db, quint64 id) {
  // Stays false unless the callback reports success with a query. The callback writes to this
  // local by reference, so the function depends on it having run by the time sendSqlexec returns.
  bool ok = false;
  db->sendSqlexec(QVSqlStatement(QStringLiteral("INSERT INTO TGroupChannel(ID, Name) VALUES(?, ?)"),
                                 {sqlId(id), QStringLiteral("channel %1").arg(id)}),
                  [&ok](QSqlQuery* query, bool done) { ok = done && query; });
  return ok;
}

bool RecordingSession::confirmStopPlaying() {
  events << QStringLiteral("confirm");
  return agree;
}

void RecordingSession::stopPlaying(const QList<qvChannelData*>& channels) {
  QStringList ids;
  for (qvChannelData* channel : channels) {
    ids << QString::number(channel->m_ID);
    channel->m_previewStatus = 0;  // as the live view leaves a stopped cell
  }
  events << QStringLiteral("stop ") + ids.join(QLatin1Char(','));
}

void RecordingSession::logUserLogin(const QVUser& user) { events << QStringLiteral("login ") + user.Name; }

void RecordingSession::logUserLogoff(const QVUser& user) { events << QStringLiteral("logoff ") + user.Name; }

UserServicesScope::UserServicesScope(DataBaseWrap* db)
    : m_accounts(std::make_shared<qvAccountTableModel>(nullptr, db)),
      m_history(std::make_shared<QVDevForCMSLogins>(nullptr, db)),
      m_session(std::make_shared<RecordingSession>()),
      m_devices(std::make_shared<TestDeviceList>()) {
  Model_ServiceLocator::setCurUser(nullptr);
  m_registry.install<qvAccountTableModel, QVAccountModelApi>(m_accounts);
  m_registry.install<QVDevForCMSLogins>(m_history);
  m_registry.install<QVAccountSessionApi>(m_session);
  m_registry.install<QVDeviceListApi>(m_devices);
  // Registers a maker, not an object: the lambda asks for the current user when it runs, so the
  // rights belong to whoever is logged in then.
  m_registry.addMaker<QVCurUserRight, QVUserRightApi>(ServiceStage::CurrentUser, [db](QObject*) {
    return std::make_shared<QVCurUserRight>(Model_ServiceLocator::getCurUser(), nullptr, db);
  });
}

// The registry's entries go after the current user (and its rights) went.
UserServicesScope::~UserServicesScope() { Model_ServiceLocator::setCurUser(nullptr); }

}  // namespace qvtest
