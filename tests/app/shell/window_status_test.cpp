// The window-state file "statusConfig.ini": the keys of its nested arrays
// as the INI text holds them, a round trip of two windows, and what a
// missing or empty file reads as.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "app/shell/Widget_Status.h"
#include "settings/GlobalArg.h"
#include "support/TempDir.h"

namespace qvtest {
namespace {

// The tests check how window state is written to and read from an INI file, with each test working
// on its own file in a temporary directory. SetUp points the global config path at that file, and
// TearDown puts the earlier path back. One test saves through Widget_Status and inspects the
// result with a separate QSettings and as raw bytes. The others read it back through
// readWidgetsStatus, after a save, with no file, or from a sparse file written by hand.
class WindowStatusFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.ok());
    // The path is process-wide, so it has to be copied before it is overwritten below; TearDown
    // has no other source for it.
    m_previous = *GlobalArg::statusConfigPath();
    m_path = QString::fromStdString(m_dir.file("statusConfig.ini"));
    *GlobalArg::statusConfigPath() = m_path;
  }
  void TearDown() override { *GlobalArg::statusConfigPath() = m_previous; }

  static QList<WindowStatus> twoWindows() {
    // This id does not fit in 32 bits; cut to that width, 9000000001 would come back as 410065409,
    // which the id checks would catch.
    StreamStatus first{9000000001LL, 0, 1, 0};
    StreamStatus second{17, 3, 0, 1};
    MainViewStatus grid;
    grid.screenIndex = 4;
    grid.screenBeginIndex = 2;
    grid.isScreenEnlarge = 1;
    grid.streams = {first, second};
    ViewStatus live{1, true, 1, {grid}, {}};
    // Holds one main view without streams, so the second window covers a nested array of size 0
    // inside one of size 1.
    ViewStatus empty{1, false, 3, {MainViewStatus{}}, {}};
    WindowStatus main{QRect(10, 20, 1280, 800), true, true, true, 2, {live}};
    WindowStatus sub{QRect(300, 200, 1062, 720), false, false, false, 0, {empty}};
    return {main, sub};
  }

  TempDir m_dir;
  QString m_path;
  QString m_previous;
};

TEST_F(WindowStatusFile, KeysOfTheNestedArrays) {
  QList<WindowStatus> windows = twoWindows();
  Widget_Status().saveWidgetsStatus(windows);
  // Read the file as plain INI keys, as another settings-class reader would.
  QSettings ini(m_path, QSettings::IniFormat);
  // Exact equality also rules out any second top-level group in the file.
  ASSERT_EQ(ini.childGroups(), QStringList{QStringLiteral("window_status")});
  ini.beginGroup(QStringLiteral("window_status"));
  // Keys are relative to the group opened above, and array entries count from 1. The list is a
  // subset: a key that is in the file but not here does not fail the test.
  const std::map<QString, QVariant> golden = {
      {"size", 2},
      {"1/windowGeometry", QRect(10, 20, 1280, 800)},
      {"1/isFullScreen", true},
      {"1/isCurWindow", true},
      {"1/isMainWindow", true},
      {"1/maxTabIndex", 2},
      {"1/view_status/size", 1},
      {"1/view_status/1/isCurView", true},
      {"1/view_status/1/viewType", 1},
      {"1/view_status/1/order", 1},
      {"1/view_status/1/mainview_status/size", 1},
      {"1/view_status/1/mainview_status/1/screenIndex", 4},
      {"1/view_status/1/mainview_status/1/screenBeginIndex", 2},
      {"1/view_status/1/mainview_status/1/isScreenEnlarge", 1},
      {"1/view_status/1/mainview_status/1/autoSwitchInterval", 0},
      {"1/view_status/1/mainview_status/1/autoSwitchIndependent", 0},
      {"1/view_status/1/mainview_status/1/autoSwitchIsOn", 0},
      {"1/view_status/1/mainview_status/1/stream_status/size", 2},
      {"1/view_status/1/mainview_status/1/stream_status/1/groupChannelID", 9000000001LL},
      {"1/view_status/1/mainview_status/1/stream_status/1/videoIndex", 0},
      {"1/view_status/1/mainview_status/1/stream_status/1/isCurSelected", 1},
      {"1/view_status/1/mainview_status/1/stream_status/1/isSoundOn", 0},
      {"1/view_status/1/mainview_status/1/stream_status/2/groupChannelID", 17},
      {"1/view_status/1/mainview_status/1/stream_status/2/videoIndex", 3},
      {"1/view_status/1/mainview_status/1/stream_status/2/isSoundOn", 1},
      {"1/view_status/1/Emap_status/size", 0},
      {"2/isMainWindow", false},
      {"2/windowGeometry", QRect(300, 200, 1062, 720)},
      {"2/view_status/1/mainview_status/1/stream_status/size", 0},
      {"2/view_status/1/Emap_status/size", 0},
  };
  for (const auto& [key, value] : golden) {
    // Checked first so that an absent key is reported as absent rather than as a wrong value.
    ASSERT_TRUE(ini.contains(key)) << key.toStdString();
    const QVariant stored = ini.value(key);
    // A QRect has no string form in QVariant: toString would give an empty text on both sides and
    // any two rectangles would match.
    if (value.type() == QVariant::Rect) {
      EXPECT_EQ(stored.toRect(), value.toRect()) << key.toStdString();
    } else {
      // Plain INI values are read back as strings, so both sides are compared as text, for example
      // 2 as "2" and true as "true".
      EXPECT_EQ(stored.toString(), value.toString()) << key.toStdString();
    }
  }
  // The INI text itself: the first key component is the section.
  QFile text(m_path);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  const QByteArray body = text.readAll();
  EXPECT_TRUE(body.startsWith("[window_status]")) << body.constData();
  // In the file a slash within a key is written as a backslash, doubled here for the C++ literal.
  EXPECT_TRUE(body.contains("1\\view_status\\1\\mainview_status\\1\\stream_status\\1\\groupChannelID=9000000001"));
  EXPECT_TRUE(body.contains("1\\windowGeometry=@Rect(10 20 1280 800)"));
}

TEST_F(WindowStatusFile, RoundTripAndReplace) {
  QList<WindowStatus> windows = twoWindows();
  // twoWindows leaves this list empty, so it is filled here to take the map ids through the round
  // trip as well.
  windows[0].views[0].mapIds = {5, 6};
  Widget_Status status;
  status.saveWidgetsStatus(windows);
  const QList<WindowStatus> read = status.readWidgetsStatus();
  // The size checks are fatal because the lines after them index into the lists.
  ASSERT_EQ(read.size(), 2);
  EXPECT_EQ(read[0].windowGeometry, QRect(10, 20, 1280, 800));
  EXPECT_TRUE(read[0].isFullScreen && read[0].isCurWindow && read[0].isMainWindow);
  EXPECT_EQ(read[0].maxTabIndex, 2);
  ASSERT_EQ(read[0].views.size(), 1);
  EXPECT_EQ(read[0].views[0].mapIds, (QList<int>{5, 6}));
  ASSERT_EQ(read[0].views[0].mainViews.size(), 1);
  const MainViewStatus& grid = read[0].views[0].mainViews[0];
  EXPECT_EQ(grid.screenIndex, 4);
  ASSERT_EQ(grid.streams.size(), 2);
  EXPECT_EQ(grid.streams[0].groupChannelID, 9000000001LL);
  EXPECT_EQ(grid.streams[1].isSoundOn, 1);
  EXPECT_FALSE(read[1].isMainWindow);
  // The main view itself survives although it has no streams.
  EXPECT_TRUE(read[1].views[0].mainViews[0].streams.isEmpty());

  // A second save replaces the whole file.
  QList<WindowStatus> one = {windows[1]};
  // Entry 1 was the main window and now has to hold the former second one, so both the count and
  // the flag below must change.
  status.saveWidgetsStatus(one);
  const QList<WindowStatus> again = status.readWidgetsStatus();
  ASSERT_EQ(again.size(), 1);
  EXPECT_FALSE(again[0].isMainWindow);
}

TEST_F(WindowStatusFile, MissingOrEmptyFileReadsAsNoWindows) {
  // SetUp only sets the path, so no file exists at this point.
  EXPECT_TRUE(Widget_Status().readWidgetsStatus().isEmpty());
  QFile empty(m_path);
  // Opening for writing creates the file with zero length.
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  EXPECT_TRUE(Widget_Status().readWidgetsStatus().isEmpty());
  // Missing keys read as empty values.
  QSettings ini(m_path, QSettings::IniFormat);
  // Only the two array sizes are written, so one window with one view exists while all their
  // fields are missing.
  ini.setValue(QStringLiteral("window_status/size"), 1);
  ini.setValue(QStringLiteral("window_status/1/view_status/size"), 1);
  // Writes the pending keys to disk before the reader below opens the file.
  ini.sync();
  const QList<WindowStatus> read = Widget_Status().readWidgetsStatus();
  ASSERT_EQ(read.size(), 1);
  // A missing rectangle reads as a default QRect, whose width and height are 0, and so is not
  // valid.
  EXPECT_FALSE(read[0].windowGeometry.isValid());
  ASSERT_EQ(read[0].views.size(), 1);
  EXPECT_EQ(read[0].views[0].viewType, 0);
  EXPECT_TRUE(read[0].views[0].mainViews.isEmpty());
}

}  // namespace
}  // namespace qvtest
