/*
 * Takes a journey to a page by way of the home page: it clicks the home tab, waits for the home
 * page, clicks the tile at its fixed place and waits until the page shows.
 */
#include "app/journeys/HomeRoad.h"

#include <QRect>

#include "app/journeys/LiveViewRoad.h"

namespace qvtest {
namespace road {

// Read from screenshots of the program on the 1920 x 1080 screen.
QPoint homeTile(HomeTile tile) {
  switch (tile) {
    case HomeTile::LiveView: return QPoint(117, 415);
    case HomeTile::RemotePlayback: return QPoint(248, 396);
    case HomeTile::LocalPlayback: return QPoint(381, 415);
    case HomeTile::Log: return QPoint(513, 415);
    case HomeTile::FileManagement: return QPoint(645, 415);
    case HomeTile::Face: return QPoint(777, 415);
    case HomeTile::DeviceManagement: return QPoint(117, 636);
    case HomeTile::AlarmLinkage: return QPoint(249, 637);
    case HomeTile::Tour: return QPoint(381, 637);
    case HomeTile::LocalRecord: return QPoint(645, 637);
  }
  // Reached only by a value outside the enumeration, and gives the point (0, 0).
  return {};
}

QString openFromHome(Journey& journey, HomeTile tile, const QString& homeStep, const QString& pageStep,
                     int deadlineMs, const std::function<bool(const QImage&)>& shown) {
  if (!journey.click(homeTab())) return QStringLiteral("no click on the home tab");
  if (!journey.waitForScreen(homeStep, homePageShown, deadlineMs)) return QStringLiteral("no home page");
  const QRect titleBar(0, 0, 1920, 44);
  // Taken after the home page shows and before the tile is clicked: an earlier picture could hold
  // another page's tabs, and the comparison below would pass at once.
  const QImage home = journey.grab().copy(titleBar);
  if (!journey.click(homeTile(tile))) return QStringLiteral("no click on the home tile");
  const auto pageShown = [&](const QImage& screen) {
    // A given test decides alone; the title bar is then not compared.
    if (shown) return shown(screen);
    return screen.copy(titleBar) != home;
  };
  if (!journey.waitForScreen(pageStep, pageShown, deadlineMs))
    return QStringLiteral("the home tile did not lead to its page (%1)").arg(pageStep);
  return {};
}

}  // namespace road
}  // namespace qvtest
