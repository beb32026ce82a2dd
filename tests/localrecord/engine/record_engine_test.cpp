// The local-record engine on the test's clock, with a recorder in place of
// the device objects and the record file list over a database made from
// default.db (read back with sqlite3): the half-hours that record, the
// states of every kind of channel, the file names (cleaned, vendor suffix,
// a number field when a name comes again after the clock went back), the
// switch after the interval and at midnight through the player's switch
// with both days' index tables (a switch waiting for its key frame, settled
// by a stop, refused and counted), a write failure closed and retried in a new file, the record path moving
// and running out, the close step stopping every recording, and a pass on
// the worker that the main thread never waits for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <optional>

#include "core/CoreTestSupport.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "core/tree/qvChannelData.h"
#include "localrecord/engine/EngineTestSupport.h"
#include "localrecord/engine/LocalRecOperatModel.h"
#include "localrecord/engine/QVLocalRecordHooks.h"
#include "localrecord/engine/LocalRecordStatus.h"
#include "localrecord/engine/QVLocalRecordOperator.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
#include "localrecord/index/RecordIndexTestSupport.h"
#include "settings/QVAppSettings.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

class RecordEngineTest : public ::testing::Test {
 public:
  RecordEngineTest() {
    QObject::connect(&engine, &QVLocalRecordOperator::localRecordStatusChanegeReq, &engine,
                     [this](quint64 id, int status) { states[id] << status; });
  }

  QVLocalRecordOperator::Seams seams(bool runInline = true) {
    QVLocalRecordOperator::Seams made;
    made.now = [this] { return clock; };
    made.strategies = [this] { return strategies; };
    made.recordType = [this] { return recordType; };
    made.devices = devices;
    made.index = &index;
    made.runInline = runInline;
    return made;
  }
  QString root(const char* name = "rec") const { return QString::fromStdString(dir.file(name)); }
  // A pass; then the streams reach their next key frame, where the player
  // takes the switches asked for and reports them as the device object does.
  void pass(const QVRecordChannels& channels, const QString& path) {
    engine.runPass(channels, path);
    keyFrame();
  }
  void keyFrame() {
    for (quint64 id : devices->keyFrame()) {
      QDevDataEvent done(EVT_PREVIEW_STATUS, R"({"status":"record file switched"})",
                         reinterpret_cast<void*>(quintptr(id)));
      QCoreApplication::sendEvent(&engine, &done);
    }
  }
  void pass(const QVRecordChannels& channels) { pass(channels, root()); }
  QStringList rows(const QString& sql) const { return sqlite3(db.path(), sql).rows(); }
  // The files of a day folder, by name.
  QStringList dayFiles(const QString& day, const char* name = "rec") const {
    return QDir(root(name) + QLatin1Char('/') + day).entryList(QDir::Files, QDir::Name);
  }

  QDateTime clock = localTime(2026, 12, 15, 10, 0, 5);  // a Tuesday
  QList<QVLocalRecordStrategy> strategies{everySlot(1, 30)};
  int recordType = 2;
  std::shared_ptr<FakeRecorder> devices = std::make_shared<FakeRecorder>([this] { return clock; });
  TempDir dir;
  TestDatabase db;
  QVLocalRecordFileInfosMng index{nullptr, db.wrap()};
  QVLocalRecordOperator engine{nullptr, seams()};
  QHash<quint64, QList<int>> states;
};

TEST_F(RecordEngineTest, TheHalfHoursOfThePlanRecord) {
  struct Case {
    QDateTime at;
    int slot;      // the one cell set
    quint8 cell;   // its byte
    bool records;
  };
  const Case cases[] = {
      {localTime(2026, 12, 13, 0, 15), 0, 1, true},      // Sunday
      {localTime(2026, 12, 13, 23, 45), 47, 1, true},
      {localTime(2026, 12, 14, 0, 0), 48, 3, true},      // Monday
      {localTime(2026, 12, 19, 23, 59), 335, 1, true},   // Saturday
      {localTime(2026, 12, 15, 10, 29), 116, 1, true},   // minute 29: the first half
      {localTime(2026, 12, 15, 10, 30), 116, 1, false},  // minute 30: the second
      {localTime(2026, 12, 15, 10, 0), 116, 2, false},   // the alarm bit alone
      {localTime(2026, 12, 14, 0, 0), 0, 1, false},      // another day's cell
  };
  for (const Case& c : cases) {
    QVLocalRecordStrategy strategy = everySlot(1, 30);
    strategy.plan.fill(0);
    strategy.plan[size_t(c.slot)] = c.cell;
    strategies = {strategy};
    EXPECT_EQ(engine.checkChannelNeedStartOrStopRecord(1, c.at), c.records ? 0 : -1)
        << c.at.toString(Qt::ISODate).toStdString() << " slot " << c.slot;
  }
  // An alarm strategy, or none of the ID, never records.
  strategies = {everySlot(1, 30)};
  strategies[0].RecordType = QVLocalRecordStrategy::kAlarmRecord;
  EXPECT_EQ(engine.checkChannelNeedStartOrStopRecord(1, clock), -1);
  EXPECT_EQ(engine.checkChannelNeedStartOrStopRecord(2, clock), -1);
  EXPECT_EQ(engine.checkChannelNeedStartOrStopRecord(-1, clock), -1);
}

TEST_F(RecordEngineTest, AStartedChannelRecordsIntoAnIndexedFileOfItsDay) {
  pass({recordChannel(17, "Gate 1/North")});
  EXPECT_EQ(states[17], QList<int>{LOCAL_REC_RECORDING});
  const QString file = root() + "/20261215/17_Gate 1_North_20261215100005.mp4";
  EXPECT_EQ(devices->startedFiles(), QStringList{file});
  EXPECT_EQ(devices->maxSize, QVLocalRecordOperator::kMaxFileSizeMiB);
  EXPECT_EQ(devices->streamRequests,
            QStringList{R"({"auto connect":true,"channel":1,"stream type":"sub stream"})"});
  EXPECT_TRUE(engine.isRecord());
  EXPECT_TRUE(engine.isOpenPath(file));
  EXPECT_EQ(rows("SELECT GroupDevId, ChannelId, filePath, StartTime FROM TLocalRecordFileInfo_20261215"),
            QStringList{"3|17|" + file + "|"});

  // The next pass keeps the file; the channel leaves the schedule: the file
  // closes with its times, the stream stays open.
  clock = clock.addSecs(10);
  pass({recordChannel(17, "Gate 1/North")});
  EXPECT_EQ(devices->startedFiles().size(), 1);
  strategies[0].plan.fill(0);
  clock = clock.addSecs(10);
  pass({recordChannel(17, "Gate 1/North")});
  EXPECT_EQ(states[17], (QList<int>{LOCAL_REC_RECORDING, LOCAL_REC_OUT_OF_SCHEDULE}));
  EXPECT_FALSE(engine.isRecord());
  EXPECT_EQ(devices->openStreams, 1);
  EXPECT_EQ(rows("SELECT StartTime, EndTime FROM TLocalRecordFileInfo_20261215"),
            QStringList{"20261215 10:00:05|20261215 10:00:25"});
}

TEST_F(RecordEngineTest, FilesSwitchAfterTheIntervalAndAtMidnight) {
  const QVRecordChannels channels{recordChannel(5, "Yard")};
  pass(channels);
  // 30 minutes: not before 10:30:05.
  clock = localTime(2026, 12, 15, 10, 30, 4);
  pass(channels);
  EXPECT_EQ(devices->startedFiles().size(), 1);
  clock = localTime(2026, 12, 15, 10, 30, 5);
  pass(channels);
  EXPECT_EQ(dayFiles("20261215"), (QStringList{"5_Yard_20261215100005.mp4", "5_Yard_20261215103005.mp4"}));
  EXPECT_EQ(states[5], (QList<int>{LOCAL_REC_RECORDING, LOCAL_REC_RECORDING}));
  // Through the player's switch: the recording never stopped.
  EXPECT_EQ(devices->startedFiles().size(), 1);
  EXPECT_EQ(devices->switches.size(), 1);
  EXPECT_EQ(devices->stops, 0);

  // A file begun at 23:50 closes at the first pass of the new day, whatever
  // the interval; each day's table holds its own file.
  strategies[0].switchFileTime = 120;
  clock = localTime(2026, 12, 15, 23, 50, 0);
  pass(channels);  // 10:30:05 is over two hours old: switched
  clock = localTime(2026, 12, 16, 0, 0, 6);
  pass(channels);
  EXPECT_EQ(dayFiles("20261216"), QStringList{"5_Yard_20261216000006.mp4"});
  EXPECT_EQ(rows("SELECT substr(filePath, -25), StartTime, EndTime FROM TLocalRecordFileInfo_20261215 ORDER BY ID"),
            (QStringList{"5_Yard_20261215100005.mp4|20261215 10:00:05|20261215 10:30:05",
                         "5_Yard_20261215103005.mp4|20261215 10:30:05|20261215 23:50:00",
                         "5_Yard_20261215235000.mp4|20261215 23:50:00|20261216 00:00:06"}));
  EXPECT_EQ(rows("SELECT substr(filePath, -25), StartTime FROM TLocalRecordFileInfo_20261216"),
            QStringList{"5_Yard_20261216000006.mp4|"});
  EXPECT_EQ(devices->stops, 0);
  EXPECT_EQ(engine.switchGaps(), 0);
}

// The player reports a switch at the key frame after it was asked for: until
// then the old file is the one written and both paths are kept from
// recycling; a stop before the report settles the switch by what the
// player did; a switch the player refuses stops and starts, counted.
TEST_F(RecordEngineTest, ASwitchWaitsForItsKeyFrameAndARefusedOneStopsAndStarts) {
  const QVRecordChannels channels{recordChannel(5, "Yard")};
  pass(channels);
  const QString day = root() + "/20261215/";
  clock = localTime(2026, 12, 15, 10, 30, 5);
  engine.runPass(channels, root());
  EXPECT_TRUE(engine.isOpenPath(day + "5_Yard_20261215100005.mp4"));
  EXPECT_TRUE(engine.isOpenPath(day + "5_Yard_20261215103005.mp4"));
  // The next pass asks for no second switch while one is under way.
  clock = clock.addSecs(1);
  engine.runPass(channels, root());
  EXPECT_EQ(devices->switches.size(), 1);
  EXPECT_EQ(rows("SELECT count(*), max(EndTime) FROM TLocalRecordFileInfo_20261215"), QStringList{"1|"});
  keyFrame();
  EXPECT_FALSE(engine.isOpenPath(day + "5_Yard_20261215100005.mp4"));
  EXPECT_EQ(rows("SELECT substr(filePath, -25), StartTime, EndTime FROM TLocalRecordFileInfo_20261215 ORDER BY ID"),
            (QStringList{"5_Yard_20261215100005.mp4|20261215 10:00:05|20261215 10:30:06",
                         "5_Yard_20261215103005.mp4||"}));
  // A report that comes again changes nothing.
  keyFrame();
  QDevDataEvent late(EVT_PREVIEW_STATUS, R"({"status":"record file switched"})", reinterpret_cast<void*>(quintptr(5)));
  QCoreApplication::sendEvent(&engine, &late);
  EXPECT_EQ(rows("SELECT count(*) FROM TLocalRecordFileInfo_20261215"), QStringList{"2"});

  // Stop Record while a switch is asked for and not taken: the old file
  // closes with the stop's times, the next one is never made.
  clock = localTime(2026, 12, 15, 11, 0, 5);
  engine.runPass(channels, root());
  std::optional<bool> stopped;
  clock = clock.addSecs(2);
  engine.stopChannels({5}, false, [&stopped](bool clean) { stopped = clean; });
  ASSERT_TRUE(waitUntil([&] { return stopped.has_value(); }));
  EXPECT_FALSE(engine.isRecord());
  EXPECT_FALSE(QFileInfo::exists(day + "5_Yard_20261215110005.mp4"));
  EXPECT_EQ(rows("SELECT substr(filePath, -25), EndTime FROM TLocalRecordFileInfo_20261215 ORDER BY ID DESC LIMIT 1"),
            QStringList{"5_Yard_20261215103005.mp4|20261215 11:00:07"});

  // Taken but not yet reported when the recording stops: both rows.
  clock = clock.addSecs(10);
  pass(channels);
  clock = localTime(2026, 12, 15, 11, 30, 20);
  engine.runPass(channels, root());
  clock = clock.addSecs(1);
  devices->keyFrame();  // the report is still on its way
  clock = clock.addSecs(3);
  stopped.reset();
  engine.stopChannels({5}, false, [&stopped](bool clean) { stopped = clean; });
  ASSERT_TRUE(waitUntil([&] { return stopped.has_value(); }));
  EXPECT_EQ(rows("SELECT substr(filePath, -25), StartTime, EndTime FROM TLocalRecordFileInfo_20261215 ORDER BY ID "
                 "DESC LIMIT 2"),
            (QStringList{"5_Yard_20261215113020.mp4|20261215 11:30:21|20261215 11:30:24",
                         "5_Yard_20261215110017.mp4|20261215 11:00:17|20261215 11:30:21"}));
  EXPECT_EQ(engine.switchGaps(), 0);

  // Refused: the file closes and the next one starts at once, a gap counted.
  devices->switchResult = -1;
  clock = clock.addSecs(10);
  pass(channels);
  const int starts = devices->startedFiles().size();
  clock = clock.addSecs(30 * 60);
  pass(channels);
  EXPECT_EQ(engine.switchGaps(), 1);
  EXPECT_EQ(devices->startedFiles().size(), starts + 1);
  EXPECT_EQ(devices->startedFiles().last(), devices->switches.last());
  EXPECT_TRUE(engine.isOpenPath(devices->switches.last()));
  EXPECT_EQ(states[5].last(), LOCAL_REC_RECORDING);
}

TEST_F(RecordEngineTest, EachKindOfChannelShowsItsState) {
  struct Case {
    const char* what;
    std::function<void(QVRecordChannel&)> change;
    std::function<void(RecordEngineTest&)> setting;
    QList<int> want;  // empty: no state
  };
  const auto none = [](RecordEngineTest&) {};
  const Case cases[] = {
      {"relay", [](QVRecordChannel& c) { c.relay = true; }, none, {LOCAL_REC_RELAY_DEVICE}},
      {"wireless", [](QVRecordChannel& c) { c.wireless = true; }, none, {LOCAL_REC_WIRELESS_DEVICE}},
      {"offline", [](QVRecordChannel& c) { c.online = false; }, none, {LOCAL_REC_CHANNEL_OFFLINE}},
      {"not logged in", [](QVRecordChannel& c) { c.devObject = false; }, none, {}},
      {"no device", [](QVRecordChannel& c) { c.hasDevice = false; }, none, {}},
      {"not started", [](QVRecordChannel& c) { c.started = false; }, none, {}},
      {"strategy gone", [](QVRecordChannel& c) { c.strategyId = 9; }, none, {LOCAL_REC_OUT_OF_SCHEDULE}},
      {"alarm strategy", [](QVRecordChannel&) {},
       [](RecordEngineTest& t) { t.strategies[0].RecordType = QVLocalRecordStrategy::kAlarmRecord; },
       {LOCAL_REC_OUT_OF_SCHEDULE}},
      {"no stream", [](QVRecordChannel&) {}, [](RecordEngineTest& t) { t.devices->streamFails = true; },
       {LOCAL_REC_STREAM_FAILED}},
      {"file kind 3", [](QVRecordChannel&) {}, [](RecordEngineTest& t) { t.recordType = 3; }, {LOCAL_REC_NO_FILE}},
      {"start refused", [](QVRecordChannel&) {}, [](RecordEngineTest& t) { t.devices->startResult = -1; },
       {LOCAL_REC_WRITE_FAILED}},
  };
  quint64 id = 100;
  for (const Case& c : cases) {
    strategies = {everySlot(1, 30)};
    recordType = 2;
    devices->streamFails = false;
    devices->startResult = 0;
    c.setting(*this);
    QVRecordChannel channel = recordChannel(++id, "Cam");
    c.change(channel);
    pass({channel});
    EXPECT_EQ(states.value(id), c.want) << c.what;
    EXPECT_FALSE(engine.isRecord()) << c.what;
  }
  // No record path: state 5, no file.
  pass({recordChannel(++id, "Cam")}, QString());
  EXPECT_EQ(states.value(id), QList<int>{LOCAL_REC_NO_RECORD_PATH});
  // A refused start is tried again at the next pass.
  devices->startResult = 0;
  clock = clock.addSecs(10);
  pass({recordChannel(id, "Cam")});
  EXPECT_EQ(states.value(id).last(), LOCAL_REC_RECORDING);
}

TEST_F(RecordEngineTest, FileNamesAreCleanedAndNeverTaken) {
  QVRecordChannel starry = recordChannel(5, "a:b*c");
  QVRecordChannel hik = recordChannel(6, "Hik");
  hik.vendor = 1;
  const QDateTime at = localTime(2024, 3, 5, 14, 7, 9);
  EXPECT_EQ(QFileInfo(engine.getFileName(starry, at, root())).fileName(), "5_a_b_c_20240305140709.mp4");
  EXPECT_EQ(QFileInfo(engine.getFileName(hik, at, root())).fileName(), "6_Hik_20240305140709_hik.mp4");
  // The same name again gets a number field before the time.
  EXPECT_EQ(QFileInfo(engine.getFileName(starry, at, root())).fileName(), "5_a_b_c_1_20240305140709.mp4");
  // Backslashes become slashes; the kinds of "file/RecordType".
  recordType = 1;
  EXPECT_TRUE(engine.getFileName(starry, at, QDir::toNativeSeparators(root()) + "\\x").startsWith(root()))
      << "a record path with backslashes";
  EXPECT_TRUE(engine.getFileName(starry, at, root()).endsWith(".avi"));
  recordType = 0;
  EXPECT_TRUE(engine.getFileName(starry, at, root()).endsWith(".rf"));
  recordType = 3;
  EXPECT_EQ(engine.getFileName(starry, at, root()), QString());
  EXPECT_EQ(engine.getFileName(starry, at, QString()), QString());

  // The clock goes back an hour (the end of summer time): the second 02:30
  // gets a name of its own and both files keep their rows.
  recordType = 2;
  const QVRecordChannels channels{recordChannel(7, "Door")};
  clock = QDateTime::fromSecsSinceEpoch(1792888200);  // 2026-10-25 02:30:00 CEST
  ASSERT_EQ(clock.toString("hh:mm"), "02:30");
  pass(channels);
  strategies[0].plan.fill(0);
  clock = clock.addSecs(60);
  pass(channels);
  strategies[0].plan.fill(1);
  clock = clock.addSecs(3600 - 60);  // 02:30:00 CET
  ASSERT_EQ(clock.toString("hh:mm"), "02:30");
  pass(channels);
  EXPECT_EQ(dayFiles("20261025"), (QStringList{"7_Door_1_20261025023000.mp4", "7_Door_20261025023000.mp4"}));
  EXPECT_EQ(rows("SELECT count(*) FROM TLocalRecordFileInfo_20261025"), QStringList{"2"});
}

TEST_F(RecordEngineTest, AWriteFailureClosesTheFileAndTheNextPassBeginsANewOne) {
  const QVRecordChannels channels{recordChannel(9, "Lane")};
  pass(channels);
  const QString first = root() + "/20261215/9_Lane_20261215100005.mp4";
  ASSERT_TRUE(engine.isOpenPath(first));

  // The session reports the failure as the device object posts it.
  clock = clock.addSecs(4);
  QDevDataEvent failed(EVT_PREVIEW_STATUS, R"({"status":"file write failed"})", reinterpret_cast<void*>(quintptr(9)));
  QCoreApplication::sendEvent(&engine, &failed);
  EXPECT_EQ(states[9], (QList<int>{LOCAL_REC_RECORDING, LOCAL_REC_WRITE_FAILED}));
  EXPECT_FALSE(engine.isRecord());
  EXPECT_EQ(rows("SELECT StartTime, EndTime FROM TLocalRecordFileInfo_20261215"),
            QStringList{"20261215 10:00:05|20261215 10:00:09"});
  // Another status, or another channel's failure, changes nothing.
  QDevDataEvent frames(EVT_PREVIEW_STATUS, R"({"status":"normal frame"})", reinterpret_cast<void*>(quintptr(9)));
  QCoreApplication::sendEvent(&engine, &frames);
  EXPECT_EQ(states[9].size(), 2);

  clock = clock.addSecs(6);
  pass(channels);
  EXPECT_EQ(states[9].last(), LOCAL_REC_RECORDING);
  EXPECT_EQ(dayFiles("20261215"), (QStringList{"9_Lane_20261215100005.mp4", "9_Lane_20261215100015.mp4"}));
  EXPECT_EQ(devices->openStreams, 1);
}

// The device logs out (its object ends the stream and the recording with
// it): the file keeps its row with the times of the local clock, and once
// the device is back a new stream records into a new file.
TEST_F(RecordEngineTest, ADeviceThatLoggedOutGetsANewStreamAndFileWhenBack) {
  QVRecordChannel channel = recordChannel(12, "Hall");
  pass({channel});
  clock = clock.addSecs(40);
  channel.devObject = false;
  pass({channel});
  EXPECT_FALSE(engine.isRecord());
  EXPECT_EQ(rows("SELECT StartTime, EndTime FROM TLocalRecordFileInfo_20261215"),
            QStringList{"20261215 10:00:05|20261215 10:00:45"});
  EXPECT_EQ(devices->stops, 0);  // nothing asked of the object that is gone
  clock = clock.addSecs(10);
  channel.devObject = true;
  pass({channel});
  EXPECT_TRUE(engine.isRecord());
  EXPECT_EQ(devices->streamRequests.size(), 2);
  EXPECT_EQ(dayFiles("20261215"), (QStringList{"12_Hall_20261215100005.mp4", "12_Hall_20261215100055.mp4"}));
}

TEST_F(RecordEngineTest, RecordingMovesWithTheRecordPathAndStopsWithoutOne) {
  const QVRecordChannels channels{recordChannel(1, "A"), recordChannel(2, "B")};
  pass(channels, root("one"));
  QSignalSpy full(&engine, &QVLocalRecordOperator::SigMsgDiskFull);

  // Another folder: every file switches to one there at its next key frame.
  clock = clock.addSecs(3);
  engine.onDiskPathChange(root("two"));
  keyFrame();
  EXPECT_EQ(dayFiles("20261215", "two"), (QStringList{"1_A_20261215100008.mp4", "2_B_20261215100008.mp4"}));
  EXPECT_EQ(devices->switches.size(), 2);
  EXPECT_EQ(devices->stops, 0);
  EXPECT_EQ(states[1], (QList<int>{LOCAL_REC_RECORDING, LOCAL_REC_RECORDING}));
  EXPECT_EQ(index.stoppedFiles(), 0);
  EXPECT_EQ(rows("SELECT count(*) FROM TLocalRecordFileInfo_20261215 WHERE EndTime = '20261215 10:00:08'"),
            QStringList{"2"});

  // No path has room: every recording stops (5) with the notice; passes
  // show 5 until a path has room again, then recording resumes.
  engine.onDiskPathChange(QString());
  EXPECT_EQ(full.count(), 1);
  EXPECT_FALSE(engine.isRecord());
  EXPECT_EQ(states[2].last(), LOCAL_REC_NO_RECORD_PATH);
  clock = clock.addSecs(10);
  pass(channels, QString());
  EXPECT_EQ(states[2].last(), LOCAL_REC_NO_RECORD_PATH);
  // Room again: the next pass over the started rows (the model's copy in
  // the program) records into the path.
  engine.onDiskPathChange(root("one"));
  pass(channels, root("one"));
  EXPECT_TRUE(engine.isRecord());
  EXPECT_EQ(states[2].last(), LOCAL_REC_RECORDING);
  EXPECT_EQ(dayFiles("20261215", "one").size(), 4);
}

TEST_F(RecordEngineTest, TheCloseStepStopsEveryRecordingAndItsStreams) {
  pass({recordChannel(1, "A"), recordChannel(2, "B")});
  clock = clock.addSecs(20);
  std::optional<bool> stopped;
  // Only channel 1 is ticked: channel 2 stops all the same.
  engine.stopChannels({1}, true, [&stopped](bool clean) { stopped = clean; });
  ASSERT_TRUE(waitUntil([&] { return stopped.has_value(); }));
  EXPECT_TRUE(*stopped);
  EXPECT_FALSE(engine.isRecord());
  EXPECT_EQ(devices->openStreams, 0);
  EXPECT_EQ(states[2].last(), LOCAL_REC_STOPPED);
  EXPECT_EQ(rows("SELECT ChannelId, StartTime, EndTime FROM TLocalRecordFileInfo_20261215 ORDER BY ChannelId"),
            (QStringList{"1|20261215 10:00:05|20261215 10:00:25", "2|20261215 10:00:05|20261215 10:00:25"}));

  // A recording the player cannot stop is reported.
  pass({recordChannel(3, "C")});
  devices->stopResult = -1;
  stopped.reset();
  engine.stopChannels({}, true, [&stopped](bool clean) { stopped = clean; });
  ASSERT_TRUE(waitUntil([&] { return stopped.has_value(); }));
  EXPECT_FALSE(*stopped);
  EXPECT_FALSE(engine.isRecord());
}

TEST_F(RecordEngineTest, StopRecordStopsTheTickedChannelsAndKeepsTheirStreams) {
  pass({recordChannel(1, "A"), recordChannel(2, "B")});
  bool done = false;
  engine.stopChannels({1}, false, [&done](bool) { done = true; });
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_EQ(states[1].last(), LOCAL_REC_STOPPED);
  EXPECT_EQ(states[2], QList<int>{LOCAL_REC_RECORDING});
  EXPECT_EQ(engine.openFiles(), QStringList{root() + "/20261215/2_B_20261215100005.mp4"});
  EXPECT_EQ(devices->openStreams, 2);
  EXPECT_EQ(rows("SELECT ChannelId FROM TLocalRecordFileInfo_20261215 WHERE EndTime <> ''"), QStringList{"1"});
}

// The group tree's local-record marks and the close step reach the engine
// through the hooks the services install.
TEST_F(RecordEngineTest, TheGroupTreeAndTheCloseStepReachTheEngine) {
  LocalRecOperatModel model;
  QVLocalRecordOperator recorder(&model, seams());
  QVLocalRecordHooks hooks(&recorder, &model);
  qvChannelData node;
  node.m_ID = 17;
  node.m_localRecordStrategyID = 1;
  hooks.InsertNewRow(&node, LOCAL_REC_IDLE);
  EXPECT_EQ(model.statusOf(17), LOCAL_REC_IDLE);
  recorder.runPass({recordChannel(17, "Gate")}, root());
  EXPECT_EQ(model.statusOf(17), LOCAL_REC_RECORDING);
  hooks.InsertNewRow(&node, LOCAL_REC_IDLE);  // listed already: the state stays
  EXPECT_EQ(model.statusOf(17), LOCAL_REC_RECORDING);

  // The channel leaves its strategy: its file closes with its times, its
  // stream ends and its row goes.
  clock = clock.addSecs(30);
  hooks.stopRecordForDelChannel(&node);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(recorder.isRecord());
  EXPECT_EQ(devices->openStreams, 0);
  EXPECT_EQ(rows("SELECT EndTime FROM TLocalRecordFileInfo_20261215"), QStringList{"20261215 10:00:35"});

  // The close step: every recording stops, then the answer comes.
  recorder.runPass({recordChannel(18, "Back")}, root());
  std::optional<bool> stopped;
  EXPECT_TRUE(hooks.stopAllRecordings([&stopped](bool clean) { stopped = clean; }));
  ASSERT_TRUE(waitUntil([&] { return stopped.has_value(); }));
  EXPECT_TRUE(*stopped);
  EXPECT_FALSE(recorder.isRecord());
  EXPECT_EQ(rows("SELECT count(*) FROM TLocalRecordFileInfo_20261215 WHERE EndTime = ''"), QStringList{"0"});
}

// The engine on its worker: while a pass is held inside a device call, the
// main thread reads the open files, takes the rows' copy, asks for passes and
// stops and moves recording; none of it waits for the pass.
TEST(RecordEngineWorkerTest, TheMainThreadNeverWaitsForAPass) {
  TempDir dir;
  TestDatabase db;
  QVLocalRecordFileInfosMng index{nullptr, db.wrap()};
  const QDateTime clock = localTime(2026, 12, 15, 10, 0, 5);
  auto devices = std::make_shared<FakeRecorder>([clock] { return clock; });
  QSemaphore entered;
  QSemaphore release;
  std::atomic<bool> releasedInTime{true};
  devices->onStart = [&] {
    entered.release();
    // Only a main thread waiting for this pass would keep the release away.
    if (!release.tryAcquire(1, 10000)) releasedInTime = false;
  };
  QVLocalRecordOperator::Seams seams;
  seams.now = [clock] { return clock; };
  seams.strategies = [] { return QList<QVLocalRecordStrategy>{everySlot(1, 30)}; };
  seams.recordType = [] { return 2; };
  seams.devices = devices;
  seams.index = &index;
  LocalRecOperatModel model;
  qvChannelData node;
  node.m_ID = 8;
  node.m_localRecordStrategyID = 1;
  model.insertNewRow(&node, LOCAL_REC_IDLE);
  QVLocalRecordOperator engine(&model, seams);
  engine.RecordScheRun();
  ASSERT_TRUE(engine.isRunning());

  const QString root = QString::fromStdString(dir.file("rec"));
  engine.postPass({recordChannel(4, "Held")}, root);
  ASSERT_TRUE(entered.tryAcquire(1, 10000));
  const QString file = root + "/20261215/4_Held_20261215100005.mp4";
  EXPECT_TRUE(engine.isOpenPath(file));  // open before the player writes
  EXPECT_TRUE(engine.isRecord());
  EXPECT_EQ(engine.snapshot().size(), 1);
  engine.RecordScheManger();
  engine.onDiskPathChange(root);
  model.onCheckStateChange(Qt::Checked);
  model.StartCheckedRecord(root);
  EXPECT_EQ(model.statusOf(8), LOCAL_REC_WAITING);
  engine.stopRecordForDelChannel(&node);
  EXPECT_EQ(model.rowCount(), 0);
  release.release(100);

  // The close step runs behind everything posted before it.
  std::optional<bool> stopped;
  engine.stopChannels({}, true, [&stopped](bool clean) { stopped = clean; });
  ASSERT_TRUE(waitUntil([&] { return stopped.has_value(); }));
  EXPECT_TRUE(releasedInTime);
  EXPECT_TRUE(*stopped);
  EXPECT_FALSE(engine.isRecord());
  EXPECT_EQ(index.stoppedFiles(), 0);
  EXPECT_EQ(sqlite3(db.path(), "SELECT EndTime <> '' FROM TLocalRecordFileInfo_20261215").rows(), QStringList{"1"});
  EXPECT_TRUE(waitUntil([&] { return !engine.isRunning(); }));
}

}  // namespace
}  // namespace qvtest
