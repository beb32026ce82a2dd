// The intake of live face alarms and their feed: one private file per
// entry named by the device's ID, the channel and a UUID; at most five
// entries a tick, first come first fed; reports before the device's groups
// lost; a failed write kept off the feed; what waits (and what the list
// holds) capped at 200 entries, the oldest dropped with their files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>

#include "core/device/DeviceIteminfo.h"
#include "face/FaceTestSupport.h"
#include "face/store/DiskThreadWrap.h"
#include "support/TempDir.h"
#include "support/qt/QtLogCapture.h"
#include "support/qt/QtTestWait.h"

namespace {

using facetest::makeDevice;

struct IntakeFixture {
  qvtest::TempDir dir;
  QString folder = QString::fromStdString(dir.file("facePicChche"));
  DiskThreadWrap store;
  FaceOperateObj face{nullptr, &store, folder};
  FaceAlarmFeed& feed = *face.alarmFeed();
  std::unique_ptr<DeviceIteminfo> dev = makeDevice(17, "Lobby/Door-1");
  QList<QJsonObject> shown;
  QSignalSpy writes{&store, &DiskThreadWrap::WriteFinishSig};

  IntakeFixture() {
    face.PauseFaceTimer();
    QObject::connect(&face, &FaceOperateObj::previewFaceAlarm, [this](QJsonObject* entry) { shown.append(*entry); });
  }
  void report(const QJsonObject& report, DeviceIteminfo* from = nullptr) {
    const QByteArray text = QJsonDocument(report).toJson(QJsonDocument::Compact);
    face.ParseFaceAlarmData(text.constData(), text.size() + 1, from ? from : dev.get());
  }
  bool waitWrites(int n) { return qvtest::waitUntil([&] { return writes.count() >= n; }); }
  bool tick(int expectShown) {
    feed.onFacePicShow();
    return qvtest::waitUntil([&] { return shown.size() >= expectShown; });
  }
  QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot); }
};

QJsonObject faces(int from, int count, int channel = 1) {
  QJsonArray entries;
  for (int i = 0; i < count; ++i)
    entries.append(QJsonObject{{"Chn", channel}, {"SnapId", from + i}, {"Image2", "U05B"}, {"Image3", "QkQ="},
                               {"Image4", "QkU="}, {"Feature", "RkVB"}, {"Id", -1}});
  return {{"FaceInfo", entries}};
}

TEST(FaceIntake, TenEntriesComeInTwoTicksInArrivalOrder) {
  IntakeFixture f;
  // Arrival order differs from any order of the names: channels 9, 3, 7, ...
  for (int i = 0; i < 10; ++i) f.report(faces(i, 1, (i * 7) % 10));
  ASSERT_TRUE(f.waitWrites(10));
  ASSERT_TRUE(f.tick(5));
  EXPECT_EQ(f.shown.size(), 5);
  ASSERT_TRUE(f.tick(10));
  ASSERT_EQ(f.shown.size(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.shown[i].value("SnapId").toInt(), i);
  // Stripped for the list, whole on disk.
  for (const char* heavy : {"Image3", "Image4", "Feature", "Background"}) EXPECT_FALSE(f.shown[0].contains(heavy));
  EXPECT_EQ(f.shown[0].value("Image2").toString(), "U05B");
  f.feed.onFacePicShow();  // nothing waits: nothing is read
  EXPECT_EQ(f.shown.size(), 10);
}

TEST(FaceIntake, EntriesAreNamedByDeviceIdChannelAndUuidAndWrittenPrivate) {
  IntakeFixture f;
  f.report(faces(1, 2, 3));
  ASSERT_TRUE(f.waitWrites(2));
  const QStringList names = f.files();
  ASSERT_EQ(names.size(), 2);
  const QRegularExpression form(QStringLiteral(
      "^17-3-\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(form.match(name).hasMatch());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(f.folder + '/' + name).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile file(f.folder + '/' + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(stored.value("UniquelyId").toString(), name);
    EXPECT_EQ(stored.value("alarmType").toString(), "FaceInfo");
    EXPECT_EQ(stored.value("DeviceName").toString(), "Lobby/Door-1");  // the name stays a member only
    EXPECT_EQ(stored.value("Feature").toString(), "RkVB");
  }
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(f.folder).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(FaceIntake, ReportsThatAreNotTakenLeaveNoFile) {
  IntakeFixture f;
  auto early = makeDevice(18, "early", false);
  qvtest::QtLogCapture log;
  f.report(faces(1, 3), early.get());  // before its groups: lost, not delayed
  f.report(QJsonObject{{"Other", QJsonArray{}}});
  const QByteArray broken = "{\"FaceInfo\": [";
  f.face.ParseFaceAlarmData(broken.constData(), broken.size(), f.dev.get());
  f.face.ParseFaceAlarmData(nullptr, 5, f.dev.get());
  f.face.ParseFaceAlarmData("{}", 2, nullptr);
  EXPECT_EQ(log.count(QtDebugMsg, "no contains FaceInfo"), 1);
  // A marker entry behind them: nothing else was written before it.
  f.report(faces(99, 1));
  ASSERT_TRUE(f.waitWrites(1));
  EXPECT_EQ(f.writes.count(), 1);
  early->m_faceGroupsLoaded = true;  // its groups came: later reports count
  f.report(faces(5, 1), early.get());
  ASSERT_TRUE(f.waitWrites(2));
  EXPECT_EQ(f.files().size(), 2);
}

TEST(FaceIntake, NullFaceInfoMeansObjectAlarms) {
  IntakeFixture f;
  f.report(QJsonObject{{"FaceInfo", QJsonValue::Null},
                       {"SnapedObjInfo", QJsonArray{QJsonObject{{"Chn", 0}, {"Type", 2}, {"ObjectImage", "T0JK"}},
                                                   QJsonObject{{"Chn", 1}, {"Type", 1}, {"Background", "Qkc="}}}}});
  ASSERT_TRUE(f.waitWrites(2));
  ASSERT_TRUE(f.tick(2));
  EXPECT_EQ(f.shown[0].value("alarmType").toString(), "SnapedObjInfo");
  EXPECT_EQ(f.shown[0].value("ObjectImage").toString(), "T0JK");
  EXPECT_FALSE(f.shown[1].contains("Background"));
}

TEST(FaceIntake, FailedWriteKeepsItsEntryOffTheFeed) {
  IntakeFixture f;
  f.report(faces(1, 1));
  ASSERT_TRUE(f.waitWrites(1));
  // The folder goes away: the next write fails.
  ASSERT_TRUE(QDir(f.folder).removeRecursively());
  f.report(faces(2, 1));
  ASSERT_TRUE(f.waitWrites(2));
  EXPECT_FALSE(f.writes.last().at(1).toBool());
  EXPECT_TRUE(f.feed.waitingPaths().size() == 1);
  QDir().mkpath(f.folder);
  f.report(faces(3, 1));
  ASSERT_TRUE(f.waitWrites(3));
  f.feed.onFacePicShow();  // the first entry's file is gone: only the third shows
  ASSERT_TRUE(qvtest::waitUntil([&] { return f.shown.size() >= 1; }));
  EXPECT_EQ(f.shown.size(), 1);
  EXPECT_EQ(f.shown[0].value("SnapId").toInt(), 3);
}

// Alarms faster than the list takes them: at most 200 wait, the oldest go
// with their files; and the list's 200 rows bound the files fed as well.
TEST(FaceIntake, WaitingAndShownEntriesAreCappedWithTheirFiles) {
  IntakeFixture f;
  const int total = 230;
  for (int i = 0; i < total; ++i) f.report(faces(i, 1));
  ASSERT_TRUE(f.waitWrites(total));
  const QList<QString> waiting = f.feed.waitingPaths();
  ASSERT_EQ(waiting.size(), FaceAlarmFeed::kLiveRows);
  ASSERT_TRUE(f.tick(5));
  EXPECT_EQ(f.shown.first().value("SnapId").toInt(), total - FaceAlarmFeed::kLiveRows);  // oldest 30 dropped
  ASSERT_TRUE(qvtest::waitUntil([&] { return f.files().size() == FaceAlarmFeed::kLiveRows; }));
  // Feed everything: files of rows pushed off the list go too.
  for (int i = 0; i < 50; ++i) f.feed.onFacePicShow();
  for (int i = 0; i < 30; ++i) f.report(faces(1000 + i, 1));
  ASSERT_TRUE(f.waitWrites(total + 30));
  for (int i = 0; i < 10; ++i) f.feed.onFacePicShow();
  ASSERT_TRUE(qvtest::waitUntil([&] { return f.shown.size() == FaceAlarmFeed::kLiveRows + 30; }));
  ASSERT_TRUE(qvtest::waitUntil([&] { return f.files().size() == FaceAlarmFeed::kLiveRows; }));
}

TEST(FaceIntake, PausedFeedKeepsWritingAndResumesFivePerTick) {
  IntakeFixture f;
  for (int i = 0; i < 7; ++i) f.report(faces(i, 1));
  ASSERT_TRUE(f.waitWrites(7));
  EXPECT_TRUE(f.shown.isEmpty());
  QList<int> perRead;
  QObject::connect(&f.feed, &FaceAlarmFeed::sendDiskReadPic,
                   [&](QList<QJsonObject> entries) { perRead.append(entries.size()); });
  f.face.RestartFaceTimer();
  ASSERT_TRUE(qvtest::waitUntil([&] { return f.shown.size() == 7; }));
  EXPECT_EQ(perRead, (QList<int>{5, 2}));
}

}  // namespace
