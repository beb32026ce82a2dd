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

using devsim::FaceLibrary;

// The live view's face button (the strip at the grid's right edge) and
// the panel's ground under its pin button.
const QPoint kFaceButton(1908, 557);
const QPoint kPanelGround(1850, 72);
const QColor kPanelColour(213, 230, 239);
// A row's title: dark for a stranger, red for a match; read down the
// panel's column.
const QColor kStrangerTitle(22, 25, 30);
const QColor kMatchTitle(228, 51, 51);
constexpr int kTitleColumn = 1760;
// The dialogs centre on the screen: the group chooser's combo box, its
// second group in the open list and its button; the add dialog's name and
// OK; the modify dialog's name, extra pictures' Add, strip, Remove and OK.
const QPoint kChooserCombo(949, 489);
const QPoint kChooserSecondGroup(857, 516);
const QPoint kChooserAdd(949, 529);
const QPoint kAddName(803, 390);
const QPoint kAddOk(1120, 638);
const QPoint kModifyName(803, 299);
const QPoint kModifyAddPicture(712, 634);
const QRect kModifyStrip(779, 560, 467, 149);
const QPoint kModifyOk(1120, 729);
// The modify dialog's first strip tile's check box, Remove and Cancel.
const QPoint kFirstTileBox(935, 585);
const QPoint kModifyRemove(1034, 729);
const QPoint kModifyCancel(1205, 729);
// The details dialog's strip, its Modify and Exit.
const QRect kDetailsStrip(891, 583, 570, 148);
const QPoint kDetailsModify(1357, 752);
const QPoint kDetailsExit(1443, 752);

// The y of the first title of the colour in the panel, or -1.
int titleRow(const QImage& screen, const QColor& colour) {
  for (int y = 80; y < 1040; ++y)
    if (Journey::near(screen.pixel(kTitleColumn, y), colour, 6)) return y;
  return -1;
}

bool successNoticeShown(const QImage& screen) {
  const QColor bar = screen.pixelColor(1860, 928);
  return bar.blue() > 150 && bar.red() < 80;
}

const FaceLibrary::StoredPerson* personNamed(const std::vector<FaceLibrary::StoredPerson>& persons,
                                             const std::string& name) {
  for (const FaceLibrary::StoredPerson& p : persons)
    if (p.person.name == name) return &p;
  return nullptr;
}

std::vector<FaceLibrary::StoredPerson> stored(devsim::DevSimServer& sim) {
  return sim.Services().Alarms().Faces().Stored();
}

class FaceAlarmRoad {
 public:
  FaceAlarmRoad(Journey& journey, devsim::DevSimServer& sim) : m_journey(journey), m_sim(sim) {}

  // The row's menu opened by the right button and its n-th offered action
  // (from 0) taken with the keys.
  QString menuAction(const QColor& title, int n, const QString& step) {
    const int y = titleRow(m_journey.grab(), title);
    if (y < 0) return QStringLiteral("no row titled so");
    const QPoint at(1790, y + 60);
    const QImage before = m_journey.grab();
    m_journey.click(at, 3);
    if (!m_journey.waitForScreen(step, [&](const QImage& screen) {
          return screen.copy(at.x(), at.y(), 90, 40) != before.copy(at.x(), at.y(), 90, 40);
        }, kJourneyDeadlineMs))
      return QStringLiteral("no menu on the row");
    for (int i = 0; i <= n; ++i) m_journey.key(QStringLiteral("Down"));
    m_journey.key(QStringLiteral("Return"));
    return {};
  }

  // A dialog shown in the middle of the screen and settled.
  QString dialogShown(const QImage& before, const QString& step) {
    if (!m_journey.waitForScreen(step, [&](const QImage& screen) {
          return screen.copy(600, 300, 700, 300) != before.copy(600, 300, 700, 300);
        }, kJourneyDeadlineMs))
      return QStringLiteral("no dialog");
    road::waitSettled(m_journey, step + QStringLiteral("_settled"), kJourneyDeadlineMs);
    return {};
  }

  // The extra pictures' Add: the source dialog (local files, its default
  // button), then the file dialog answered with the file; the strip waited
  // for until it shows the picture's colour.
  QString addExtraPicture(const QString& file, const QColor& colour, const QString& step) {
    const QImage before = m_journey.grab();
    m_journey.click(kModifyAddPicture);
    QString why = dialogShown(before, step + QStringLiteral("a_source"));
    if (!why.isEmpty()) return why;
    const QImage source = m_journey.grab();
    m_journey.key(QStringLiteral("Return"));
    why = dialogShown(source, step + QStringLiteral("b_files"));
    if (!why.isEmpty()) return why;
    m_journey.type(file);
    m_journey.key(QStringLiteral("Return"));
    if (!m_journey.waitForScreen(step + QStringLiteral("c_strip"), [&](const QImage& screen) {
          return road::shareNear(screen, kModifyStrip, colour, 20) > 0.01;
        }, kJourneyDeadlineMs))
      return QStringLiteral("the strip does not show the picture");
    return {};
  }

 private:
  Journey& m_journey;
  devsim::DevSimServer& m_sim;
};

QString writePicture(const QTemporaryDir& dir, const char* name, const QColor& colour) {
  QImage picture(120, 120, QImage::Format_RGB32);
  picture.fill(colour);
  const QString path = dir.filePath(QLatin1String(name));
  return picture.save(path) ? path : QString();
}

TEST(QvclientFaceAlarms, AddModifyAndExtraPicturesFromTheLiveList) {
  ClientHome h;
  std::string error;
  auto sim = devsim::StartDevSimFromText(road::faceAlarmSimConfig(), "127.0.0.1", 900000, error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, BuildPath("QVDEMO_PROFILE"), BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  QTemporaryDir pictures;
  const QColor firstColour(240, 200, 30), secondColour(40, 200, 220);
  const QString firstPicture = writePicture(pictures, "first.png", firstColour);
  const QString secondPicture = writePicture(pictures, "second.png", secondColour);
  ASSERT_FALSE(firstPicture.isEmpty());

  Journey journey("qvclient_face_alarms");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(BuildPath("QVCLIENT"), {}, {QStringLiteral("TZ=UTC")}));
  const QString live = road::reachLiveViewPage(journey, *sim, kJourneyDeadlineMs, road::kFaceChannels);
  ASSERT_TRUE(live.isEmpty()) << live.toStdString();
  FaceAlarmRoad road(journey, *sim);

  // The face button shows the panel.
  journey.click(kFaceButton);
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("10_panel"), [](const QImage& screen) {
    return Journey::near(screen.pixel(kPanelGround), kPanelColour, 10);
  }, kJourneyDeadlineMs)) << "the face button shows no panel";

  // An unmatched and a matched face: both rows.
  ASSERT_EQ(sim->Command("face-alarm unmatched 0 1").rfind("ok", 0), 0u);
  ASSERT_EQ(sim->Command("face-alarm matched 1 2").rfind("ok", 0), 0u);
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("11_rows"), [](const QImage& screen) {
    const int stranger = titleRow(screen, kStrangerTitle), match = titleRow(screen, kMatchTitle);
    return stranger > 0 && match > 0 && match < stranger;  // the newest on top
  }, kJourneyDeadlineMs)) << "the two rows do not show";

  // Add the stranger to the second group under a name.
  QImage before = journey.grab();
  QString why = road.menuAction(kStrangerTitle, 0, QStringLiteral("12_stranger_menu"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = road.dialogShown(before, QStringLiteral("13_chooser"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  journey.click(kChooserCombo);
  journey.screenshot(QStringLiteral("14_groups"));
  journey.click(kChooserSecondGroup);
  before = journey.grab();
  journey.click(kChooserAdd);
  why = road.dialogShown(before, QStringLiteral("15_add_dialog"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  journey.clickForKeyboard(kAddName);
  journey.type(QStringLiteral("Journey Person"));
  journey.screenshot(QStringLiteral("16_named"));
  journey.click(kAddOk);
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("17_added_notice"), successNoticeShown, kJourneyDeadlineMs))
      << "no notice of the added person";
  {
    const auto persons = stored(*sim);
    const FaceLibrary::StoredPerson* added = personNamed(persons, "Journey Person");
    ASSERT_TRUE(added) << "the simulator's library has no such person";
    EXPECT_EQ(added->person.group, 2);
    // The snapped face of channel 1: a 160 x 160 JPEG in the channel's colour.
    QImage face;
    ASSERT_TRUE(face.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(added->image)), "JPEG"));
    EXPECT_EQ(face.size(), QSize(160, 160));
    const devsim::Rgb channel = devsim::DefaultChannelColour(0);
    EXPECT_TRUE(Journey::near(face.pixel(4, 4), QColor(channel.r, channel.g, channel.b), 40))
        << "the saved picture is not the snapped face of channel 1";
  }

  // Modify the matched person: a new name and an extra picture.
  before = journey.grab();
  why = road.menuAction(kMatchTitle, 0, QStringLiteral("20_match_menu"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = road.dialogShown(before, QStringLiteral("21_modify_dialog"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = road.addExtraPicture(firstPicture, firstColour, QStringLiteral("22_extra"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  journey.clickForKeyboard(kModifyName);
  journey.key(QStringLiteral("ctrl+a"));
  journey.type(QStringLiteral("Renamed Person"));
  journey.screenshot(QStringLiteral("23_renamed"));
  journey.click(kModifyOk);
  ASSERT_TRUE(qvtest::waitUntil([&] { return personNamed(stored(*sim), "Renamed Person") != nullptr; },
                                kJourneyDeadlineMs))
      << "the device does not hold the new name";
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("24_modified_notice"), successNoticeShown, kJourneyDeadlineMs));
  {
    const auto persons = stored(*sim);
    const FaceLibrary::StoredPerson* renamed = personNamed(persons, "Renamed Person");
    EXPECT_EQ(renamed->person.id, 3);
    EXPECT_EQ(renamed->extraIds.size(), 1u);
  }

  // Details of the match: its extra picture in the strip.
  before = journey.grab();
  why = road.menuAction(kMatchTitle, 1, QStringLiteral("30_match_menu"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = road.dialogShown(before, QStringLiteral("31_details"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_GT(road::shareNear(journey.grab(), kDetailsStrip, firstColour, 20), 0.05)
      << "the details do not show the extra picture";

  // Its Modify: one more extra picture, then the first removed.
  before = journey.grab();
  journey.click(kDetailsModify);
  why = road.dialogShown(before, QStringLiteral("32_nested_modify"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = road.addExtraPicture(secondPicture, secondColour, QStringLiteral("33_second_extra"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(qvtest::waitUntil([&] { return personNamed(stored(*sim), "Renamed Person")->extraIds.size() == 2; },
                                kJourneyDeadlineMs));
  journey.screenshot(QStringLiteral("34_two_extras"));
  journey.click(kFirstTileBox);
  journey.screenshot(QStringLiteral("35_first_ticked"));
  journey.click(kModifyRemove);
  ASSERT_TRUE(qvtest::waitUntil([&] { return personNamed(stored(*sim), "Renamed Person")->extraIds.size() == 1; },
                                kJourneyDeadlineMs))
      << "the device still holds both extra pictures";
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("36_first_removed"), [&](const QImage& screen) {
    return road::shareNear(screen, kModifyStrip, firstColour, 20) < 0.001 &&
           road::shareNear(screen, kModifyStrip, secondColour, 20) > 0.05;
  }, kJourneyDeadlineMs)) << "the strip does not follow the removal";

  // Both dialogs closed by their buttons.
  before = journey.grab();
  journey.click(kModifyCancel);
  road::waitSettled(journey, QStringLiteral("37_modify_closed"), kJourneyDeadlineMs);
  journey.click(kDetailsExit);
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("38_details_closed"), [](const QImage& screen) {
    return titleRow(screen, kMatchTitle) > 0 && !Journey::near(screen.pixel(720, 230), QColor(245, 246, 247), 10);
  }, kJourneyDeadlineMs));
}

}  // namespace
}  // namespace qvtest
