/*
 * Runs a simulator and the client in a pair of network namespaces, so that the client can find the
 * device by LAN search. The constructor prepares namespaces, simulator and home in that order, and
 * startClient then launches the program inside the client's namespace.
 */
#include "app/LanRoad.h"

namespace qvtest {

namespace {
// As long as the road's own simulator: the journey ends long before.
constexpr uint32_t kSimLifetimeMs = 900000;
}  // namespace

std::unique_ptr<devsim::DevSimServer> startNetnsRoadSim(const lantest::NetnsPair& pair, int channels,
                                                        std::string& error) {
  const std::string text = roadSimConfig(channels) + "[device]\nmac = " + kLanRoadMac +
                           "\n[lan]\nnetmask = 255.255.255.0\ngateway = " + lantest::NetnsPair::kClientIp + "\n";
  return lantest::StartNetnsSim(pair, text, kSimLifetimeMs, error);
}

LanRoad::LanRoad(const QString& defaultDb, int channels) {
  // Missing namespaces give a skip reason, while later failures give an error; either one keeps
  // startClient from launching anything.
  if (!pair.Ready()) {
    m_skip = QStringLiteral("network namespaces cannot be made here: ") + QString::fromStdString(pair.Error());
    return;
  }
  std::string why;
  sim = startNetnsRoadSim(pair, channels, why);
  if (!sim) {
    m_error = QStringLiteral("the simulator: ") + QString::fromStdString(why);
    return;
  }
  // Empty on success, which is what startClient tests for.
  m_error = seedAccountHome(home, defaultDb);
}

bool LanRoad::startClient(const QString& journeyName, const QString& program) {
  if (!m_skip.isEmpty() || !m_error.isEmpty()) return false;
  journey = std::make_unique<Journey>(journeyName, QSize(1920, 1080), QString::fromStdString(pair.ClientNs()));
  if (!journey->ready()) {
    m_error = journey->error();
    return false;
  }
  if (!journey->start(program, {})) {
    m_error = journey->error();
    return false;
  }
  return true;
}

namespace road {
// Read from screenshots of the program on the 1920 x 1080 screen.
QPoint onlineDevicesTab() { return QPoint(167, 83); }
// Rows count from 0 and are 28 pixels apart: row 2 is at y = 179 + 56 = 235.
QPoint foundRowName(int row) { return QPoint(250, 179 + 28 * row); }

QString openOnlineDevicesTab(Journey& journey, int deadlineMs) {
  journey.click(onlineDevicesTab());
  // The click alone proves nothing; text in the first row shows that the search has found a
  // device.
  if (!journey.waitForScreen(QStringLiteral("04_search_lists_device"),
                             [](const QImage& screen) { return rowHasText(screen, foundRowName(0)); }, deadlineMs))
    return QStringLiteral("the search tab shows no found device");
  return {};
}
}  // namespace road

}  // namespace qvtest
