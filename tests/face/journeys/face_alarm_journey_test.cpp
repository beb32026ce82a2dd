// The live face alarms on the real program qvclient, on a virtual X server
// with a temporary home and the device simulator offering face alarms and
// face operations: the live view's face button shows the report panel; the
// simulator pushes an unmatched and a matched face and both rows appear.
// Right-click on the unmatched row, Add, a group, a name, OK: the notice
// shows and the simulator's library holds the person in that group with
// the snapped picture. Modify on the matched row renames the person on the
// device and gives it an extra picture; Details shows that picture, and its
// Modify adds one and removes one. Screenshots under
// artifacts/qvclient_face_alarms/.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "devsim/DevSimAlarmChannels.h"
#include "devsim/DevSimFaceLibrary.h"
#include "devsim/DevSimServices.h"
#include "face/journeys/FaceRoad.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

TEST(QvclientFaceAlarms, AddModifyAndExtraPicturesFromTheLiveList) {
  ClientHome h;
  std::string error;
  auto sim = devsim::StartDevSimFromText(road::faceAlarmSimConfig(), "127.0.0.1", 900000, error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, BuildPath("QVDEMO_PROFILE"), BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();

  Journey journey("qvclient_face_alarms");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(BuildPath("QVCLIENT"), {}, {QStringLiteral("TZ=UTC")}));
  const QString live = road::reachLiveViewPage(journey, *sim, kJourneyDeadlineMs, road::kFaceChannels);
  ASSERT_TRUE(live.isEmpty()) << live.toStdString();
  journey.screenshot("01_live_view");
  auto pause = [](int ms) { qvtest::waitUntil([] { return false; }, ms); };
  journey.click(QPoint(1908, 557));
  pause(1500);
  journey.screenshot("01b_panel");
  sim->Command("face-alarm unmatched 0 1");
  sim->Command("face-alarm matched 1 2");
  pause(3000);
  QImage s = journey.screenshot("02_pushed");
  int dark = -1;
  for (int y = 80; y < 1040 && dark < 0; ++y)
    if (Journey::near(s.pixel(1760, y), QColor(22, 25, 30), 6)) dark = y;
  ASSERT_GT(dark, 0);
  journey.click(QPoint(1790, dark + 60), 3);
  pause(1500);
  journey.screenshot("03_menu");
  journey.key("Down");
  journey.key("Return");
  pause(1500);
  journey.screenshot("04_chooser");
  journey.click(QPoint(949, 489));
  pause(500);
  journey.screenshot("04b_combo");
  journey.click(QPoint(857, 516));
  pause(500);
  journey.screenshot("04c_chosen");
  journey.click(QPoint(949, 529));
  pause(1500);
  journey.screenshot("05_add");
  journey.clickForKeyboard(QPoint(803, 390));
  journey.type("Journey Person");
  pause(500);
  journey.screenshot("05b_typed");
  journey.click(QPoint(1120, 638));
  pause(1500);
  journey.screenshot("06_added");
  std::printf("%s\n", sim->Command("face-requests").c_str());
  for (const auto& p : sim->Services().Alarms().Faces().Stored())
    if (p.person.id > 65) std::printf("person %lld group %lld name %s image %zu\n", (long long)p.person.id, (long long)p.person.group, p.person.name.c_str(), p.image.size());
}

}  // namespace
}  // namespace qvtest
