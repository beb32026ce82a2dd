// The setting of the LAN search journey on the real program: a pair of
// network namespaces (the client's and the device's, joined only to each
// other), the simulator served at the device's address inside its namespace
// with its LAN responder there, and qvclient with its X server inside the
// client's namespace (`ip netns exec`), on a temporary home seeded as for
// the device journey (an administrator who logs in by himself, no device).
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <string>

#include "app/journeys/LiveViewRoad.h"
#include "devsim/DevSimServer.h"
#include "sdk/net/lan/LanTestUtil.h"
#include "support/qt/Journey.h"

namespace qvtest {

// The MAC address the simulator of the setting reports.
constexpr const char* kLanRoadMac = "02:00:00:00:50:02";

// The road's simulator (user "admin", password "devsim") of `channels`
// channels served at NetnsPair::kDeviceIp inside the device's namespace,
// reporting a /24 mask, the client's address as gateway and kLanRoadMac.
std::unique_ptr<devsim::DevSimServer> startNetnsRoadSim(const lantest::NetnsPair& pair, int channels,
                                                        std::string& error);

class LanRoad {
 public:
  // Makes the namespaces, serves the simulator and seeds the home from the
  // default database; the journey (its X server in the client's namespace)
  // is made by startClient.
  LanRoad(const QString& defaultDb, int channels);
  LanRoad(const LanRoad&) = delete;
  LanRoad& operator=(const LanRoad&) = delete;

  // Non-empty when network namespaces cannot be made here: the journey
  // cannot run and is skipped.
  QString skipReason() const { return m_skip; }
  // Non-empty when something else failed.
  QString error() const { return m_error; }

  // The journey named `journeyName` on its own X server inside the client's
  // namespace, with the program started there; false with error() set.
  bool startClient(const QString& journeyName, const QString& program);

  lantest::NetnsPair pair;
  ClientHome home;
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<Journey> journey;

 private:
  QString m_skip, m_error;
};

// Where the LAN search tab's things are on the 1920 x 1080 screen of the
// main window, and its steps (bounded by the deadline; an empty result is
// success, else what failed).
namespace road {
// The tab of the device management page.
QPoint onlineDevicesTab();
// The name and address cells of a row of the result table, its check box
// and its edit (network change) button; the tab's add button.
QPoint foundRowName(int row);
QRect foundRowAddress(int row);
QPoint foundRowTick(int row);
QPoint foundRowEdit(int row);
QPoint addFoundDevicesButton();
// Whether the row's check box is drawn (rows of added devices have none).
bool foundRowTickShown(const QImage& screen, int row);

// From the device management page to the tab, whose first visit searches:
// the search's end shows a first row.
QString openOnlineDevicesTab(Journey& journey, int deadlineMs);
// The tab's add button, the add dialog filled and accepted: it closes.
QString addTickedDevices(Journey& journey, const QString& user, const QString& password, int deadlineMs);
// The row's network change dialog from its edit button, its address, user
// name and password typed over and accepted: it closes.
QString changeAddress(Journey& journey, int row, const QString& address, const QString& user,
                      const QString& password, int deadlineMs);
}  // namespace road

}  // namespace qvtest
