// The registry's services as the application tests have them: the
// subsystems' own (installAppServices over a test database: the group tree
// model, the row tables, the alarm linkage table, the e-map repair, the
// notices, the device list model) and stand-ins for those whose subsystems
// come later (the alarm distributor, the e-map model, the main window),
// registered by interface, which record what they were asked.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <memory>
#include <vector>

#include "core/services/QVServiceApis.h"

class DataBaseWrap;
class Model_ServiceLocator;

namespace qvtest {

// The e-map model's loads, queued behind the tree's on the database thread.
class EmapLoadsStandIn : public QObject, public QVEmapApi {
 public:
  EmapLoadsStandIn(QObject* parent, DataBaseWrap* db) : QObject(parent), m_db(db) {}
  void init(QObject* receiver) override;
  void createList() override { ++lists; }
  void initChMap() override { ++maps; }
  int lists = 0;
  int maps = 0;

 private:
  DataBaseWrap* m_db;
};

struct DistributedAlarm {
  quint64 deviceId = 0;
  int msg = 0;
  quint64 ch = 0;
  int state = 0;
};

// The alarm distributor: records the alarms handed to it.
class AlarmRecorder : public QObject, public QVAlarmDistributorApi {
 public:
  using QObject::QObject;
  void distributeAlarm(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime) override;
  void updatePreviewDrawPic(DeviceIteminfo*, int, quint64, int, DateTime) override {}
  void distributeHDDAlarm(DeviceIteminfo*, int, int, DateTime) override {}
  void videoLossRsp(DeviceIteminfo*, int, bool) override {}
  std::vector<DistributedAlarm> alarms;
};

// Registers the stand-ins (besides the subsystems' own services) for the
// life of the object; each is there once the registry has made it.
class AppStandIns {
 public:
  explicit AppStandIns(DataBaseWrap* db);
  ~AppStandIns();
  EmapLoadsStandIn* emap = nullptr;
  AlarmRecorder* alarms = nullptr;
};

// The main window: records the pages opened and counts event 1039, noting
// how many rows the top group had then.
class MainWindowStandIn : public QObject, public QVMainWindowApi {
 public:
  QObject* windowObject() override { return this; }
  void openSubWindow(int page) override { pages << page; }
  QList<int> pages;
  int servicesReady = 0;
  int treeRowsAtReady = -1;

 protected:
  void customEvent(QEvent* event) override;
};

// The application's start-up chain in account login mode: user services,
// services, the main window, the start-up loads (event 1039 comes later).
void startRegistry(Model_ServiceLocator& registry, MainWindowStandIn& window);

}  // namespace qvtest
