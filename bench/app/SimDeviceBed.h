// The application's device side as the main window runs it, for benchmarks:
// the registry's services over a test database (with the application's
// stand-ins), the group tree shown in an offscreen tree view, one device
// simulator per device (each on its own loopback address or all on
// 127.0.0.1) and the devices stored with their own groups and put into the
// tree, not yet into the device list (which logs in what it is given).
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "devsim/DevSimAddress.h"

class DeviceIteminfo;
class Model_ServiceLocator;
class QTreeView;
class QVEquipmentModel;
class qvChannelData;
class qvTreeModel;
namespace devsim {
class DevSimServer;
}
namespace qvtest {
class AppStandIns;
class MainWindowStandIn;
class TestDatabase;
}  // namespace qvtest

namespace qvbench {

struct SimDeviceBedOptions {
  int devices = 16;
  int channels = 16;
  bool view = true;
  bool ownAddresses = false;  // 127.0.0.10, .11, ... instead of 127.0.0.1 for all
  std::string simExtra;       // more of each simulator's configuration
  bool alarms = false;        // the alarm list and distributor, not the recording stand-in
  // Simulators already serving (child processes of the benchmark, whose CPU
  // is not the client's): one device each, none started in-process.
  std::vector<devsim::LoopbackEndpoint> endpoints;
};

// Takes argv[i] (and its value) when it is --devices N, --channels N,
// --no-view or --slow (sets `slow`); false for any other argument.
bool takeBedArgument(int argc, char** argv, int& i, SimDeviceBedOptions& options, bool& slow);

class SimDeviceBed {
 public:
  explicit SimDeviceBed(SimDeviceBedOptions options);
  ~SimDeviceBed();
  SimDeviceBed(const SimDeviceBed&) = delete;
  SimDeviceBed& operator=(const SimDeviceBed&) = delete;

  // Everything above; false with the reason on standard error.
  bool start();

  const std::vector<DeviceIteminfo*>& devices() const { return m_devices; }
  // The simulators started in-process (none with endpoints).
  devsim::DevSimServer& sim(size_t i) { return *m_sims.at(i); }
  size_t simCount() const { return m_sims.size(); }
  qvTreeModel* tree() const;
  QVEquipmentModel* list() const;
  double setupMs() const { return m_setupMs; }
  // The test database's file.
  QString databasePath() const;

  // The tree's channels of the device.
  static QList<qvChannelData*> treeChannels(unsigned long long deviceId);
  // Every device has its channels in the tree, all online.
  bool allOnline() const;
  // Every device handed to the device list, which logs it in; true once
  // every channel shows online (within deadlineMs), then a second's calm.
  bool loginAll(int deadlineMs);
  // Every device logged out, its simulator without a connection.
  bool logoutAll();

 private:
  SimDeviceBedOptions m_options;
  std::unique_ptr<qvtest::TestDatabase> m_db;
  std::unique_ptr<qvtest::AppStandIns> m_standIns;
  std::unique_ptr<qvtest::MainWindowStandIn> m_window;
  std::unique_ptr<Model_ServiceLocator> m_registry;
  std::unique_ptr<QTreeView> m_view;
  std::vector<std::unique_ptr<devsim::DevSimServer>> m_sims;
  std::vector<DeviceIteminfo*> m_devices;
  bool m_servicesInstalled = false;
  double m_setupMs = 0;
};

}  // namespace qvbench
