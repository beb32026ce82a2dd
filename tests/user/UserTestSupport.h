// What the users subsystem's tests share: accounts written straight into a
// test database, a TGroupChannel row for rights rows, a device list that hands out
// the test's device objects, a recorder of what a login or switch asks of
// the pages around it, and the users' services of a test database
// installed in the registry for a scope.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/TreeStandIn.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/ScopedRegistry.h"
#include "core/services/QVServiceApis.h"
#include "user/accounts/QVAccountSessionApi.h"

class DataBaseWrap;
class DeviceIteminfo;
class qvGroupData;
class QVDevForCMSLogins;
class qvAccountTableModel;

namespace qvtest {

// Inserts an account with the password hashed; returns its ID (0 on failure).
qint64 addAccount(DataBaseWrap* db, const QString& name, const QString& password, int type = 1,
                  bool rememberPwd = false);

// A TGroupChannel row with this ID (rights rows refer to it).
bool addGroupChannel(DataBaseWrap* db, quint64 id);

// The complete edition on or off for a scope (registration, automatic login
// and the device page depend on it).
class CompleteVersion {
 public:
  explicit CompleteVersion(bool on);
  ~CompleteVersion();

 private:
  bool m_before;
};

using TestDeviceList = DeviceListStandIn;

// Records, in order, "confirm", "stop <channel ids>", "logoff <name>" and
// "login <name>".
class RecordingSession : public QVAccountSessionApi {
 public:
  bool confirmStopPlaying() override;
  void stopPlaying(const QList<qvChannelData*>& channels) override;
  void logUserLogin(const QVUser& user) override;
  void logUserLogoff(const QVUser& user) override;

  bool agree = true;
  QStringList events;
  // Set when stopPlaying runs: what the channels' preview states became.
  int stoppedState = 0;
};

// A group tree whose root holds channel nodes, registered as the group tree
// for the scope.
class ChannelTree : public TreeStandIn {
 public:
  ChannelTree();
  ~ChannelTree() override;
  qvItemData* getRoot() const override;
  using TreeStandIn::addChannel;
  // A channel node of the root with this TGroupChannel ID and preview state.
  qvChannelData* addChannel(quint64 id, int previewStatus);
  void install();

 private:
  qvGroupData* m_root;
};

// The account model, the device-login history and the session recorder of
// the database, and the rights maker, in the registry for the scope; the
// current user is cleared at both ends.
class UserServicesScope {
 public:
  explicit UserServicesScope(DataBaseWrap* db);
  ~UserServicesScope();

  qvAccountTableModel* accounts() const { return m_accounts.get(); }
  QVDevForCMSLogins* history() const { return m_history.get(); }
  RecordingSession& session() const { return *m_session; }
  TestDeviceList& devices() const { return *m_devices; }

 private:
  std::shared_ptr<qvAccountTableModel> m_accounts;
  std::shared_ptr<QVDevForCMSLogins> m_history;
  std::shared_ptr<RecordingSession> m_session;
  std::shared_ptr<TestDeviceList> m_devices;
  ScopedRegistry m_registry;
};

}  // namespace qvtest
