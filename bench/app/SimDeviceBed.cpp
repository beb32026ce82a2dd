/*
 * Builds a client with simulated devices for benchmarks and takes it down again. start brings up
 * database, services, registry and view in that order, then starts or adopts the simulators and
 * stores one device with its group for each. Nothing is handed to the device list before loginAll,
 * so callers run start first, then loginAll; the destructor logs the devices out even without
 * logoutAll.
 */
#include "SimDeviceBed.h"

#include <QElapsedTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alarm/AlarmServices.h"
#include "app/AppTestServices.h"
#include "app/QVAppStartup.h"
#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/QVEquipmentModel.h"
#include "device/models/qvTreeModel.h"
#include "devsim/DevSimServer.h"
#include "support/qt/QtTestWait.h"

namespace qvbench {

namespace {

constexpr uint32_t kSimLifetimeMs = 600000;
constexpr int kStartupWaitMs = 20000;

}  // namespace

// Moves i onto the value it consumes, so the caller's loop goes on after it. An option at the end
// without its value returns false, and a value that is no number becomes 1, as atoi gives 0.
bool takeBedArgument(int argc, char** argv, int& i, SimDeviceBedOptions& options, bool& slow) {
  const char* a = argv[i];
  if (!std::strcmp(a, "--devices") && i + 1 < argc) {
    options.devices = std::max(1, std::atoi(argv[++i]));
  } else if (!std::strcmp(a, "--channels") && i + 1 < argc) {
    options.channels = std::max(1, std::atoi(argv[++i]));
  } else if (!std::strcmp(a, "--no-view")) {
    options.view = false;
  } else if (!std::strcmp(a, "--slow")) {
    slow = true;
  } else {
    return false;
  }
  return true;
}

SimDeviceBed::SimDeviceBed(SimDeviceBedOptions options) : m_options(std::move(options)) {}

// Devices log out while the services and simulators still exist, and the view goes before the
// registry because it shows the tree model. After a start that failed early, the resets of members
// not yet made do nothing.
SimDeviceBed::~SimDeviceBed() {
  for (DeviceIteminfo* dev : m_devices) dev->logout();
  m_view.reset();
  m_registry.reset();
  m_window.reset();
  m_standIns.reset();
  if (m_servicesInstalled) removeAppServices();
  m_sims.clear();
}

QString SimDeviceBed::databasePath() const { return m_db ? m_db->path() : QString(); }

qvTreeModel* SimDeviceBed::tree() const { return Model_ServiceLocator::service<qvTreeModel>(); }
QVEquipmentModel* SimDeviceBed::list() const { return Model_ServiceLocator::service<QVEquipmentModel>(); }

QList<qvChannelData*> SimDeviceBed::treeChannels(unsigned long long deviceId) {
  QList<qvChannelData*> channels;
  Model_ServiceLocator::service<qvTreeModel>()->getChsForDev(deviceId, channels, -1);
  return channels;
}

// A device whose channels have not all reached the tree counts as not online, so a partly filled
// tree cannot pass.
bool SimDeviceBed::allOnline() const {
  for (DeviceIteminfo* dev : m_devices) {
    const QList<qvChannelData*> chs = treeChannels(dev->m_ID);
    if (chs.size() != m_options.channels) return false;
    for (qvChannelData* c : chs)
      if (c->m_previewStatus != qvChannelData::Online) return false;
  }
  return true;
}

bool SimDeviceBed::loginAll(int deadlineMs) {
  for (DeviceIteminfo* dev : m_devices) list()->addDeviceInfo(dev);
  if (!qvtest::waitUntil([&] { return allOnline(); }, deadlineMs)) {
    std::fprintf(stderr, "the devices' channels did not all show online\n");
    return false;
  }
  // The condition never holds, so this waits out the full second; its false result is expected and
  // dropped.
  qvtest::waitUntil([] { return false; }, 1000);
  return true;
}

bool SimDeviceBed::logoutAll() {
  for (DeviceIteminfo* dev : m_devices) dev->logout();
  // With given endpoints m_sims is empty, so the condition holds at once.
  return qvtest::waitUntil(
      [&] { return std::all_of(m_sims.begin(), m_sims.end(), [](const auto& sim) { return sim->MainConnections() == 0; }); },
      kStartupWaitMs);
}

bool SimDeviceBed::start() {
  m_db = std::make_unique<qvtest::TestDatabase>();
  installAppServices(m_db->wrap());
  // Set at once so that the destructor removes the services even when a later step fails.
  m_servicesInstalled = true;
  m_standIns = std::make_unique<qvtest::AppStandIns>(m_db->wrap());
  if (m_options.alarms) registerAlarmDistributor(ServiceRegistry::instance());
  m_window = std::make_unique<qvtest::MainWindowStandIn>();
  m_registry = std::make_unique<Model_ServiceLocator>();
  qvtest::startRegistry(*m_registry, *m_window);
  if (!qvtest::waitUntil([&] { return m_window->servicesReady > 0; }, kStartupWaitMs)) {
    std::fprintf(stderr, "the start-up did not finish\n");
    return false;
  }
  if (m_options.view) {
    m_view = std::make_unique<QTreeView>();
    m_view->setModel(tree());
    m_view->resize(400, 900);
    m_view->show();
    m_view->expandAll();
  }

  // The simulators, each with its own port, started before the clock runs.
  QElapsedTimer setup;
  setup.start();
  // The user and password here must match those set on each device below.
  const std::string profile = "[device]\nchannels=" + std::to_string(m_options.channels) +
                              "\n[user admin]\npassword=devsim\nadmin=1\n" + m_options.simExtra;
  std::vector<devsim::LoopbackEndpoint> at = m_options.endpoints;
  // Given endpoints skip this loop; otherwise the list stays empty until all simulators run and is
  // filled from them afterwards.
  for (int i = 0; at.empty() && i < m_options.devices; ++i) {
    std::string error;
    const std::string host = m_options.ownAddresses ? "127.0.0." + std::to_string(10 + i) : "127.0.0.1";
    auto sim = devsim::StartDevSimFromText(profile, host, kSimLifetimeMs, error);
    if (!sim) {
      std::fprintf(stderr, "simulator %d: %s\n", i, error.c_str());
      return false;
    }
    m_sims.push_back(std::move(sim));
  }
  for (const auto& sim : m_sims) at.push_back(sim->Endpoint());
  // Three given endpoints make three devices, whatever count was asked for.
  m_options.devices = int(at.size());

  for (int i = 0; i < m_options.devices; ++i) {
    auto* dev = new DeviceIteminfo(true);
    dev->m_name = QStringLiteral("NVR %1").arg(i + 1, 2, 10, QLatin1Char('0'));
    dev->m_address = QString::fromStdString(at[size_t(i)].host);
    dev->m_port = at[size_t(i)].port;
    dev->m_user = QStringLiteral("admin");
    dev->m_password = QStringLiteral("devsim");
    auto* group = new qvGroupData;
    group->setTreeItemName(dev->m_name);
    group->m_parentID = qvTreeModel::kTopGroupId;
    qvtest::DbEventRecorder events;
    QVEquipmentTable(nullptr, m_db->wrap()).addDevice(*dev, *group, &events);
    // The result of the store arrives as an event, so it is awaited before events.at(0) is read,
    // and the group joins the tree only after a successful store.
    if (!events.waitFor(1) || !events.events.at(0).ok || !tree()->addGroup(group, false)) {
      std::fprintf(stderr, "device %d could not be stored\n", i);
      return false;
    }
    m_devices.push_back(dev);
  }
  // The first expandAll ran before these groups existed.
  if (m_view) m_view->expandAll();
  qvtest::waitUntil([] { return false; }, 300);
  // Covers the simulators, the storing and the 300 ms pause, but not the registry's start-up.
  m_setupMs = double(setup.elapsed());
  return true;
}

}  // namespace qvbench
