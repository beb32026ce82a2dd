// The group page's editing road on the real program qvclient, its editing
// controls shown (the setting "deviceGroups/editingControls" in the settings
// file of the temporary home), on a virtual X server with a
// temporary home and the device simulator added by address: a group added
// through the name dialog shows in the tree and in TGroup; a channel dragged
// from the channel table onto it moves there (TGroupChannel.GroupID), the
// same drag record from another program is refused; the
// add-channels dialog refuses a seventeenth ticked channel with its notice
// and adds the sixteen ticked; deleting the group takes its rows with it
// and the database is whole afterwards.
// Screenshots of each step are kept under artifacts/qvclient_group_edit/.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QSettings>

#include "app/journeys/DeviceRoad.h"
#include "app/journeys/GroupRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "support/ChildProcess.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// More channels than the add-channels dialog takes at once.
constexpr int kGroupEditChannels = 18;
constexpr int kTickLimit = 16;

}  // namespace

TEST(QvclientGroupEdit, AGroupIsAddedFilledAndDeleted) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error, kGroupEditChannels);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedAccountHome(h, qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  QSettings(h.ini, QSettings::IniFormat).setValue(QStringLiteral("deviceGroups/editingControls"), true);

  Journey journey("qvclient_group_edit");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  QString why = road::addRoadDevice(journey, sim->Endpoint(), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TGroupChannel") == QString::number(kGroupEditChannels); },
                        kJourneyDeadlineMs));
  const QString deviceGroup = homeDbValue(h, "SELECT GroupID FROM TGroupChannel LIMIT 1");

  // A group added below the top group through the name dialog (its name
  // sorts before the device's group).
  const QString name = QStringLiteral("Gate West");
  why = road::addGroup(journey, name, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !homeDbValue(h, "SELECT ID FROM TGroup WHERE Name = '" + name + "'").isEmpty(); },
                        kJourneyDeadlineMs))
      << "no row of the new group in TGroup";
  const QString group = homeDbValue(h, "SELECT ID FROM TGroup WHERE Name = '" + name + "'");
  EXPECT_EQ(homeDbValue(h, "SELECT parentID FROM TGroup WHERE ID = " + group), "1");
  ASSERT_TRUE(journey.waitForScreen("12_group_row", [](const QImage& screen) {
    return road::rowHasText(screen, road::editingTreeRow(road::kNewGroupRow));
  }, kJourneyDeadlineMs)) << "the tree shows no row of the new group";

  // The device's first channel dragged from the table onto the new group.
  why = road::listEditingChannels(journey, road::kDeviceGroupRow, 2, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QString moved = homeDbValue(h, "SELECT ID FROM TGroupChannel WHERE NO = 0");
  why = road::dragChannelToGroup(journey, 0, road::kNewGroupRow, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT GroupID FROM TGroupChannel WHERE ID = " + moved) == group; },
                        kJourneyDeadlineMs))
      << "the dragged channel's row stays in group "
      << homeDbValue(h, "SELECT GroupID FROM TGroupChannel WHERE ID = " + moved).toStdString();
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TGroupChannel WHERE GroupID = " + deviceGroup),
            QString::number(kGroupEditChannels - 1));

  // The same drag record from another program, naming the device's second
  // channel: the tree refuses the drop (the other program hears "no
  // action") and the channel stays in the device's group.
  const QString second = homeDbValue(h, "SELECT ID FROM TGroupChannel WHERE NO = 1");
  QByteArray record;
  QDataStream(&record, QIODevice::WriteOnly) << second.toULongLong();
  ChildProcess foreign;
  ASSERT_TRUE(foreign.start({"env", ("DISPLAY=" + journey.display()).toStdString(), "QT_QPA_PLATFORM=xcb",
                             qvtest::BuildPath("QV_FOREIGN_DRAG_SOURCE"), "--title", "Foreign drag", "--at", "1500,880",
                             "--format", "table-item-drag", "--hex", record.toHex().toStdString()},
                            ChildIo{ChildOutput::Capture, ChildOutput::Inherit}));
  std::string line;
  ASSERT_TRUE(foreign.readLine(line, kJourneyDeadlineMs) && line == "ready") << line;
  ASSERT_NE(journey.waitForWindow(QStringLiteral("Foreign drag"), kJourneyDeadlineMs), 0ul);
  const QPoint from(1600, 910);
  const QPoint to = road::editingTreeRow(road::kNewGroupRow);
  ASSERT_TRUE(journey.moveTo(from));
  ASSERT_TRUE(journey.press());
  for (int i = 1; i <= 12; ++i) ASSERT_TRUE(journey.moveTo(from + (to - from) * i / 12));
  // The drag loop takes the pointer a moment after the press: a few more
  // moves over the row before letting go.
  for (int nudge = 0; nudge < 6; ++nudge) ASSERT_TRUE(journey.moveTo(to + QPoint(nudge % 3, 0)));
  journey.screenshot("14a_foreign_drag_over_group");
  ASSERT_TRUE(journey.release());
  ASSERT_TRUE(foreign.readLine(line, kJourneyDeadlineMs)) << "the foreign drag never ended";
  EXPECT_EQ(line, "ended 0") << "the drop was taken";
  journey.screenshot("14b_foreign_drop_refused");
  EXPECT_EQ(homeDbValue(h, "SELECT GroupID FROM TGroupChannel WHERE ID = " + second), deviceGroup);
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TGroupChannel WHERE GroupID = " + group), "1");
  foreign.stop(5000);

  // The add-channels dialog: sixteen ticked, the seventeenth refused with
  // its notice, the ticked ones added (the one already there once).
  why = road::openAddChannels(journey, road::kNewGroupRow, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = road::tickSourceChannels(journey, kTickLimit + 1, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = road::importTickedChannels(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TGroupChannel WHERE GroupID = " + group) ==
                                     QString::number(kTickLimit); },
                        kJourneyDeadlineMs))
      << homeDbValue(h, "SELECT count(*) FROM TGroupChannel WHERE GroupID = " + group).toStdString();
  EXPECT_EQ(homeDbValue(h, "SELECT count(DISTINCT NO) FROM TGroupChannel WHERE GroupID = " + group),
            QString::number(kTickLimit));
  EXPECT_EQ(homeDbValue(h, QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE GroupID = %1 AND NO >= %2")
                         .arg(group)
                         .arg(kTickLimit)),
            "0");
  why = road::closeAddChannels(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // The group deleted with everything in it: its row, its channels (the
  // dragged one too) and their rights; the device's own group keeps its
  // seventeen.
  why = road::deleteGroup(journey, road::kNewGroupRow, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TGroup WHERE ID = " + group) == "0"; }, kJourneyDeadlineMs));
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TGroupChannel WHERE GroupID = " + group), "0");
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TGroupChannel WHERE ID = " + moved), "0");
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TChannelRight WHERE GroupChannelID NOT IN (SELECT ID FROM TGroupChannel)"),
            "0");
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TGroupChannel WHERE GroupID = " + deviceGroup),
            QString::number(kGroupEditChannels - 1));

  why = road::closeProgram(journey, kJourneyDeadlineMs);
  EXPECT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_EQ(homeDbValue(h, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(homeDbValue(h, "PRAGMA foreign_key_check"), "");
}

}  // namespace qvtest
