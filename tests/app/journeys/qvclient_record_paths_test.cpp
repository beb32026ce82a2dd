// Two record paths filling in turn on the real program qvclient, on a
// virtual X server with a temporary home and the device simulator stored as
// its device: each path on a small tmpfs of its own that the test mounts
// (skipped where mounting is refused) and stores, unticked, in the settings.
// The record path dialog ticks both (the first becomes current) with the
// overwrite setting "overwrite the oldest"; the current half-hours are
// given to the first strategy with every channel of the device, and Start
// Record records them all. The first volume fills and recording goes on in
// the second; the second fills and recording goes on in the first again,
// whose oldest recordings make room. Stop Record ends it: for every channel
// the indexed files follow each other without a gap, each lies on one of
// the two volumes, and ffprobe reads the last. Screenshots of each step are
// kept under artifacts/qvclient_record_paths/.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <memory>

#include "app/journeys/LiveViewRoad.h"
#include "app/journeys/RecordRoad.h"
#include "devsim/DevSimServer.h"
#include "sdk/play/PlayFileUtil.h"
#include "support/BuildPaths.h"
#include "support/TmpfsMount.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

constexpr int kChannels = 4;
constexpr unsigned kVolumeMiB = 10;
// The reserve of each path: 3 MiB ("0.003" GiB), more than the channels
// write between two passes of the directory manager.
constexpr quint64 kReserveMiB = 3;
// How long a volume may take to fill, at the simulator's rate below.
constexpr int kFillDeadlineMs = 120000;
// Files of one channel that follow each other: the next begins within this
// many seconds of the end of the last (index times are whole seconds).
constexpr qint64 kMostGapS = 2;
// Some seconds of one channel's stream.
constexpr qint64 kPathFileFewSeconds = 256 * 1024;

// Four channels whose sub stream (the strategy's) is all key frames, about
// 100 KB a second each: a volume fills in about 20 s.
std::string recordPathsSimConfig() {
  return "[device]\ntype = 4\nname = Road\nchannels = " + std::to_string(kChannels) +
         "\n[main]\nwidth = 352\nheight = 288\nfps = 10\ngop = 10\n"
         "[sub]\nwidth = 352\nheight = 288\nfps = 25\ngop = 1\n"
         "[user admin]\npassword = devsim\nadmin = 1\n";
}

// The two record paths, unticked, each with its small reserve.
void seedRecordPaths(const ClientHome& h, const QStringList& folders) {
  QSettings ini(h.ini, QSettings::IniFormat);
  ini.beginWriteArray(QStringLiteral("LocalRecordSaveMng"));
  for (int i = 0; i < folders.size(); ++i) {
    ini.setArrayIndex(i);
    ini.setValue(QStringLiteral("Filepath"), folders.at(i));
    ini.setValue(QStringLiteral("status"), 0);
    ini.setValue(QStringLiteral("reservedSize"), kReserveMiB);
    ini.setValue(QStringLiteral("retainSize"), QStringLiteral("0.003"));
  }
  ini.endArray();
  ini.setValue(QStringLiteral("localRecord/overwriteIndex"), 0);
}

// Which of the folders holds the file (-1 none).
int volumeOf(const QString& path, const QStringList& folders) {
  for (int i = 0; i < folders.size(); ++i)
    if (path.startsWith(folders.at(i) + QLatin1Char('/'))) return i;
  return -1;
}

// The index of today (and, past midnight, of the day before), by channel,
// in the order the files were opened.
QMap<quint64, QList<road::IndexedFile>> filesByChannel(const ClientHome& h, const QDate& first) {
  QMap<quint64, QList<road::IndexedFile>> byChannel;
  for (QDate day = first; day <= QDate::currentDate(); day = day.addDays(1))
    for (const road::IndexedFile& f : road::indexedFiles(h.db, day)) byChannel[f.channelId].append(f);
  return byChannel;
}

// Whether a file of the index, opened after the first seen on the other
// volume, lies on the volume.
bool recordsOn(const ClientHome& h, const QDate& first, const QStringList& folders, int volume, qint64 afterId) {
  for (const QList<road::IndexedFile>& files : filesByChannel(h, first))
    for (const road::IndexedFile& f : files)
      if (f.id > afterId && volumeOf(f.path, folders) == volume) return true;
  return false;
}

std::string describe(const QList<road::IndexedFile>& files) {
  QString text;
  for (const road::IndexedFile& f : files)
    text += QStringLiteral("  %1 %2 %3 .. %4, %5 bytes\n")
                .arg(QString::number(f.id), f.path, f.start.toString(QStringLiteral("hh:mm:ss")),
                     f.end.toString(QStringLiteral("hh:mm:ss")), QString::number(QFileInfo(f.path).size()));
  return text.toStdString();
}

qint64 lastId(const ClientHome& h, const QDate& first) {
  qint64 id = 0;
  for (const QList<road::IndexedFile>& files : filesByChannel(h, first))
    for (const road::IndexedFile& f : files) id = std::max(id, f.id);
  return id;
}

TEST(QvclientRecordPaths, TwoSmallVolumesFillInTurnAndRecordingGoesOnWithoutAGap) {
  TmpfsMount first(kVolumeMiB), second(kVolumeMiB);
  if (!first.ok()) GTEST_SKIP() << "the record volumes cannot be mounted here (" << first.error() << ")";
  ASSERT_TRUE(second.ok()) << second.error();
  const QStringList folders{QString::fromStdString(first.path()), QString::fromStdString(second.path())};

  ClientHome h;
  std::string error;
  auto sim = devsim::StartDevSimFromText(recordPathsSimConfig(), "127.0.0.1", 900000, error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  seedRecordPaths(h, folders);

  Journey journey("qvclient_record_paths");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  QString why = road::reachMainWindow(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // Both paths ticked in the dialog; the half-hours given to every channel.
  why = road::openSchedulePage(journey, QStringLiteral("02_schedule_page"), kChannels, kJourneyDeadlineMs, {0, 1});
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  QSettings saved(h.ini, QSettings::IniFormat);
  EXPECT_EQ(saved.value(QStringLiteral("LocalRecordSaveMng/1/status")).toInt(), 2) << "the first path is current";
  EXPECT_EQ(saved.value(QStringLiteral("LocalRecordSaveMng/2/status")).toInt(), 1) << "the second path is usable";
  const road::HalfHour now = road::halfHourOf(QDateTime::currentDateTime());
  why = road::markHalfHours(journey, {now, now.next()}, QStringLiteral("03_half_hours_marked"), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  QList<int> channels;
  for (int n = 0; n < kChannels; ++n) channels << n;
  why = road::tickChannelsAndSave(journey, channels, QStringLiteral("04"), kJourneyDeadlineMs, road::Ticking::ByGroup);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QString ticked = QStringLiteral("SELECT count(*) FROM TLocalRecordSchedule");
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(h, ticked) == QString::number(kChannels); }, kJourneyDeadlineMs))
      << homeDbValue(h, ticked).toStdString();

  // Start Record: every channel records on the first volume.
  const QDate day = QDate::currentDate();
  why = road::startRecording(journey, QStringLiteral("05_manager_page"), kChannels, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(waitUntil([&] { return filesByChannel(h, day).size() == kChannels; }, kJourneyDeadlineMs))
      << "not every channel records";
  EXPECT_TRUE(recordsOn(h, day, folders, 0, 0));
  journey.screenshot(QStringLiteral("06_recording_on_the_first"));

  // The first fills: recording goes on in the second, then back in the
  // first once the second is full.
  ASSERT_TRUE(waitUntil([&] { return recordsOn(h, day, folders, 1, 0); }, kFillDeadlineMs))
      << "recording did not move to the second volume; free " << first.freeBytes() << " bytes on the first";
  journey.screenshot(QStringLiteral("07_recording_on_the_second"));
  const qint64 onSecond = lastId(h, day);
  ASSERT_TRUE(waitUntil([&] { return recordsOn(h, day, folders, 0, onSecond); }, kFillDeadlineMs))
      << "recording did not move back to the first volume; free " << second.freeBytes() << " bytes on the second";
  journey.screenshot(QStringLiteral("08_recording_on_the_first_again"));
  // And on to the second again, so that each volume filled with the other's
  // files recycled.
  const qint64 backOnFirst = lastId(h, day);
  ASSERT_TRUE(waitUntil([&] { return recordsOn(h, day, folders, 1, backOnFirst); }, kFillDeadlineMs))
      << "recording did not move to the second volume again";
  // Every channel's newest file holds some seconds before Stop Record.
  ASSERT_TRUE(waitUntil([&] {
    const QMap<quint64, QList<road::IndexedFile>> byChannel = filesByChannel(h, day);
    for (const QList<road::IndexedFile>& files : byChannel)
      if (volumeOf(files.last().path, folders) != 1 || QFileInfo(files.last().path).size() < kPathFileFewSeconds)
        return false;
    return byChannel.size() == kChannels;
  }, kJourneyDeadlineMs)) << "the channels' newest files do not grow on the second volume";

  journey.click(road::stopRecordButton());
  ASSERT_TRUE(waitUntil([&] {
    for (const QList<road::IndexedFile>& files : filesByChannel(h, day))
      for (const road::IndexedFile& f : files)
        if (!f.end.isValid()) return false;
    return true;
  }, kJourneyDeadlineMs)) << "Stop Record left files without times";
  journey.screenshot(QStringLiteral("09_stopped"));

  // Every channel's files follow each other without a gap, on the volumes.
  const QMap<quint64, QList<road::IndexedFile>> byChannel = filesByChannel(h, day);
  ASSERT_EQ(byChannel.size(), kChannels);
  for (auto it = byChannel.cbegin(); it != byChannel.cend(); ++it) {
    const QList<road::IndexedFile>& files = it.value();
    ASSERT_GE(files.size(), 2) << "channel " << it.key();
    for (int i = 0; i < files.size(); ++i) {
      const road::IndexedFile& f = files.at(i);
      EXPECT_GE(volumeOf(f.path, folders), 0) << f.path.toStdString();
      EXPECT_TRUE(QFileInfo::exists(f.path)) << "an indexed file is gone: " << f.path.toStdString();
      ASSERT_TRUE(f.start.isValid() && f.end.isValid()) << f.path.toStdString();
      if (i == 0) continue;
      const qint64 gap = files.at(i - 1).end.secsTo(f.start);
      EXPECT_TRUE(gap >= 0 && gap <= kMostGapS) << "channel " << it.key() << ": " << gap << " s between files " << i - 1
                                               << " and " << i << " of\n" << describe(files);
    }
    EXPECT_GT(qvplaytest::ffprobeVideoFrames(files.last().path.toStdString()), 0u) << files.last().path.toStdString();
  }
  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
}

}  // namespace
}  // namespace qvtest
