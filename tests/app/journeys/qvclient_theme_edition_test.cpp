// A colour-scheme edition on the real program qvclient, on a virtual X
// server with a temporary home and the device simulator stored as its
// device, started by the edition's company name ("theme-dark") in the
// settings file: the home page fills its background with the dark colour
// where the default edition paints it light, the remote playback page draws
// its time line's rows in the dark skin's sand colour, and the close
// confirmation's title bar is near-black instead of blue. Screenshots of
// each step are kept under artifacts/qvclient_theme_edition/.
#include <gtest/gtest.h>


#include "app/journeys/FisheyeRoad.h"
#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"

namespace qvtest {
namespace {

const QColor kDarkPage(35, 43, 48);
const QColor kDarkRowBar(204, 191, 137);
const QColor kDarkTitleBar(23, 23, 23);
// The first row of the playback page's time line, and a point of the close
// confirmation's title bar left of its caption.
const QPoint kRowBar(1200, 950);
const QPoint kConfirmationTitle(850, 439);

// Most of a band across the area has the dark page colour.
bool darkBackground(const QImage& screen, const QRect& area) {
  int dark = 0, all = 0;
  for (int x = area.left(); x <= area.right(); x += 4) {
    for (int y = area.top(); y <= area.bottom(); y += 4) {
      dark += Journey::near(screen.pixel(x, y), kDarkPage, 6);
      ++all;
    }
  }
  return dark * 2 > all;
}

TEST(QvclientThemeEdition, TheDarkEditionPaintsItsPagesDark) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error, 4);
  ASSERT_TRUE(sim) << error;
  Journey journey("qvclient_theme_edition");
  QString why = startInEdition(journey, h, *sim, QStringLiteral("theme-dark"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  journey.click(road::homeTab());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("02_home_dark"), [](const QImage& screen) {
    return darkBackground(screen, QRect(600, 110, 800, 150));
  }, kJourneyDeadlineMs)) << "the home page is not dark";

  journey.click(road::homeTile(road::HomeTile::RemotePlayback));
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("03_playback_page"), [](const QImage& screen) {
    return Journey::near(screen.pixel(kRowBar), kDarkRowBar, 10);
  }, kJourneyDeadlineMs)) << "the time line's rows are not in the dark skin";

  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QImage confirmation(journey.artifactsDir() + QStringLiteral("/close_confirmation.png"));
  ASSERT_FALSE(confirmation.isNull());
  EXPECT_TRUE(Journey::near(confirmation.pixel(kConfirmationTitle), kDarkTitleBar, 10))
      << "the confirmation's title bar is " << QColor(confirmation.pixel(kConfirmationTitle)).name().toStdString();
}

}  // namespace
}  // namespace qvtest
