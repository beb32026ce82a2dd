// What the core tests share (besides a temporary home for settings and
// database, made for the whole program): a database thread over a fresh copy of the shipped default.db, a recorder
// of the database result events, and group/channel/alarm/rights tables as
// the subsystems above the core would register them.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/services/QVServiceApis.h"
#include "support/TempDir.h"

class DataBaseWrap;
class QEvent;

namespace qvtest {

// Hash iterations of test accounts and passwords (fast; the hash carries its
// count).
inline constexpr int kTestHashIterations = 1000;

// A database file made from default.db in a temporary folder, with a
// database thread over it. The thread is stopped (pending batch written)
// when the object goes.
class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  DataBaseWrap* wrap() const { return m_wrap.get(); }
  const QString& path() const { return m_path; }
  // Stops the thread now, writing the pending batch.
  void stop();

 private:
  TempDir m_dir;
  QString m_path;
  std::unique_ptr<DataBaseWrap> m_wrap;
};

// Waits (running the event loop) until the database thread has run
// everything submitted before this call; returns false on a dead thread.
bool drain(DataBaseWrap* db);

// Holds the database thread busy with a job that waits until release() (or
// the object's end), so a test can show that work posted meanwhile leaves
// the main thread free. A safety net of 60 s lets the job end by itself when
// something waits for the thread while it is held: expired() then says so.
class HeldDatabaseThread {
 public:
  explicit HeldDatabaseThread(DataBaseWrap* db);
  ~HeldDatabaseThread();
  HeldDatabaseThread(const HeldDatabaseThread&) = delete;
  HeldDatabaseThread& operator=(const HeldDatabaseThread&) = delete;
  // Waits until the job runs (the thread is held).
  bool waitHeld(int deadlineMs = 10000);
  void release();
  bool expired() const;

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

// Names that would change an unbound statement (quotes, SQL text), be
// changed by filling numbered place markers ("%1"), or need more than one
// byte per letter.
QStringList hostileNames();

// Sets the application's login mode (0 account, 1 device) for the life of
// the object.
class ScopedLoginMode {
 public:
  explicit ScopedLoginMode(int mode);
  ~ScopedLoginMode();

 private:
  int m_previous;
};

struct DbEvent {
  int type = 0;
  int op = -1;
  bool ok = false;
  void* context = nullptr;
};

// Records every QDataBaseEvent it receives; onEvent runs inside customEvent,
// at the moment the receiver would act on the result.
class DbEventRecorder : public QObject {
 public:
  std::vector<DbEvent> events;
  std::function<void(const DbEvent&)> onEvent;
  int plainEvents = 0;  // events of other classes (1026 ...)
  int lastPlainType = 0;

  // Waits for the count of recorded events to reach n.
  bool waitFor(size_t n, int deadlineMs = 10000);

 protected:
  void customEvent(QEvent* event) override;
};

// The rows that hang off a device: written with the statements the group,
// channel, alarm linkage and rights tables use, on the job's connection.
// failOnChannelName makes the channel insert of that name fail (after the
// channels before it were written).
class TestRowTables : public QVGroupRowsApi, public QVChannelAlarmRowsApi, public QVChannelRightRowsApi {
 public:
  QString failOnChannelName;

  bool addGroup(qvDataBase& db, qvGroupData& group) override;
  bool addChannels(quint64 deviceId, quint64 groupId, qvDataBase& db, const QList<qvChannelData*>& channels) override;
  bool addAlarmConfig(qvDataBase& db, const QList<qvChannelData*>& channels) override;
  bool insertChannelRights(qvDataBase& db, const QList<qvChannelData*>& channels) override;
  bool delGroups(qvDataBase& db, const QList<quint64>& groupIds) override;
  bool delChannels(qvDataBase& db, const QList<quint64>& channelIds) override;
};

// Registers the tables with the service registry under their three
// interfaces, as the device management, alarm and user subsystems do; null
// removes them.
void setRowTables(std::shared_ptr<TestRowTables> tables);

}  // namespace qvtest
