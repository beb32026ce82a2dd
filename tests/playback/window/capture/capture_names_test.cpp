// The names of a playback window's snapshots and clips and of downloaded
// record files: folders, extensions, the download folder rule, the notice
// when there is no folder, and a number field instead of overwriting.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "core/services/Model_ServiceLocator.h"
#include "core/files/FileSearch.h"
#include "core/files/QVIssuedFileNames.h"
#include "core/tree/qvChannelData.h"
#include "playback/window/WindowFixture.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "support/TempDir.h"

namespace {

// The window tests' bed for its notices; no window is made.
class CaptureNames : public pbwindow::WindowTest {
 protected:
  void SetUp() override {
    pbwindow::WindowTest::SetUp();
    store = QVAppSettingItemBase::settings();
    ASSERT_NE(store, nullptr);
    settings = QVAppSettings::instance();
    store->setValue(settings->videoPath.key(), video);
    store->setValue(settings->picturePath.key(), picture);
    channel.m_no = 2;  // no device in the list
    // The ID and the name, not m_no, show up in the file names: 12 and Gate in
    // 12_3_Gate_20260304050607, where 3 depends on the file type and the last digits come from the
    // time asked for.
    channel.m_ID = 12;
    channel.m_name = QStringLiteral("Gate");
  }
  void TearDown() override {
    // Cases write other formats into the settings store, so both settings go back to 2 before the
    // base class's teardown.
    store->setValue(settings->recordType.key(), 2);
    store->setValue(settings->captureType.key(), 2);
    // A null path means that no folder is published; one left set would redirect the downloads of
    // a later case.
    Model_ServiceLocator::setPlaybackVideoPath(QString());
    pbwindow::WindowTest::TearDown();
  }
  // Makes an empty file, and empties one that exists, since WriteOnly truncates. The ASSERT
  // returns from this helper only, so the calling case runs on after a failure to open.
  static void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  }
  // Each case asks anew: the names handed out before are forgotten.
  static void forget() { QVIssuedFileNames::instance().clear(); }

  // Must stay ahead of video and picture: members are initialised in the order of their
  // declaration, and both paths are built from this directory.
  qvtest::TempDir dir;
  const QString video = QString::fromStdString(dir.file("video"));
  const QString picture = QString::fromStdString(dir.file("picture"));
  QVSettingsStore* store = nullptr;
  QVAppSettings* settings = nullptr;
  qvChannelData channel;
  // Month, day, hour, minute and second have one digit each, which shows the zero padding: the day
  // folder is 20260304 and the time field 20260304050607.
  const QDateTime when{QDate(2026, 3, 4), QTime(5, 6, 7)};
};

}  // namespace

TEST_F(CaptureNames, PlaybackFilesGoToTheirFoldersWithTheFormatsExtension) {
  // The type index in the name is 3 for a playback clip and 8 for a download. Formats 0, 1 and 2
  // give .rf, .avi and .mp4; format 7 has no extension of its own and falls back to .rf.
  const struct {
    FileSearch::FileType type;
    int format;
    const char* name;
    const char* extension;
  } records[] = {{FileSearch::FT_PlaybackRecord, 0, "/Manual Record/20260304/12_3_Gate_20260304050607", ".rf"},
                 {FileSearch::FT_PlaybackRecord, 1, "/Manual Record/20260304/12_3_Gate_20260304050607", ".avi"},
                 {FileSearch::FT_PlaybackRecord, 2, "/Manual Record/20260304/12_3_Gate_20260304050607", ".mp4"},
                 {FileSearch::FT_DownloadRecord, 2, "/Download Record/20260304/12_8_Gate_20260304050607", ".mp4"},
                 {FileSearch::FT_DownloadRecord, 7, "/Download Record/20260304/12_8_Gate_20260304050607", ".rf"}};
  for (const auto& c : records) {
    // The rows repeat the same base name, so a name remembered from an earlier row could bring in
    // a number field, as in 12_3_Gate_1_20260304050607, and break the comparison.
    forget();
    store->setValue(settings->recordType.key(), c.format);
    const QString name = FileSearch::getRecordFileName(when, &channel, c.type, false);
    EXPECT_EQ(name, video + QLatin1String(c.name) + QLatin1String(c.extension)) << c.type;
    EXPECT_TRUE(QFileInfo(name).dir().exists()) << "the day folder is made";
  }
  // Pictures fall back differently from records: the unknown format 5 gives .png, the extension of
  // format 2, not that of format 0.
  const std::pair<int, const char*> pictures[] = {{0, ".jpg"}, {1, ".bmp"}, {2, ".png"}, {5, ".png"}};
  for (const auto& [format, extension] : pictures) {
    forget();
    store->setValue(settings->captureType.key(), format);
    EXPECT_EQ(FileSearch::getLocalCaptureFileType(), QLatin1String(extension));
    EXPECT_EQ(FileSearch::getCaptureFileName(when, &channel, FileSearch::FT_PlaybackCapture, false, false),
              picture + QStringLiteral("/Manual Capture/20260304/12_2_Gate_20260304050607") + QLatin1String(extension));
  }
  EXPECT_TRUE(notices().isEmpty());
}

TEST_F(CaptureNames, DownloadsGoToThePublishedFolderUnlessItIsTheRecordFolder) {
  store->setValue(settings->recordType.key(), 2);
  // Two levels that the case itself does not make, so the check that the folder exists covers a
  // missing parent as well.
  const QString published = QString::fromStdString(dir.file("exports/today"));
  // A published folder takes the file directly, without the Download Record and day folders. When
  // it equals the record folder, or is null, the file goes to the usual day folder below the
  // record folder.
  const struct {
    QString folder;
    QString expected;
  } cases[] = {
      {published, published + QStringLiteral("/12_8_Gate_20260304050607.mp4")},
      {video, video + QStringLiteral("/Download Record/20260304/12_8_Gate_20260304050607.mp4")},
      {QString(), video + QStringLiteral("/Download Record/20260304/12_8_Gate_20260304050607.mp4")},
  };
  for (const auto& c : cases) {
    forget();
    Model_ServiceLocator::setPlaybackVideoPath(c.folder);
    const QString name = FileSearch::getRecordFileName(when, &channel, FileSearch::FT_DownloadRecord, false);
    EXPECT_EQ(name, c.expected) << c.folder.toStdString();
    EXPECT_TRUE(QFileInfo(name).dir().exists()) << "a missing folder is made";
  }
  EXPECT_TRUE(notices().isEmpty());
}

TEST_F(CaptureNames, NoFolderGivesNoNameAndTheNoticeForPlaybackOnly) {
  Model_ServiceLocator::setPlaybackVideoPath(QLatin1String(""));  // published, but empty
  EXPECT_TRUE(FileSearch::getRecordFileName(when, &channel, FileSearch::FT_DownloadRecord, false).isEmpty());
  EXPECT_EQ(notices(), QStringList{QStringLiteral("T637")});

  Model_ServiceLocator::setPlaybackVideoPath(QString());
  // With the published path null again, a download would go below the record folder. Clearing both
  // settings leaves neither downloads nor playback files a place to go.
  store->setValue(settings->videoPath.key(), QString());
  store->setValue(settings->picturePath.key(), QString());
  EXPECT_TRUE(FileSearch::getRecordFileName(when, &channel, FileSearch::FT_DownloadRecord, false).isEmpty());
  EXPECT_TRUE(FileSearch::getRecordFileName(when, &channel, FileSearch::FT_PlaybackRecord, false).isEmpty());
  EXPECT_TRUE(
      FileSearch::getCaptureFileName(when, &channel, FileSearch::FT_PlaybackCapture, false, false).isEmpty());
  // The first download request gave one notice, and the three requests since then gave one each.
  EXPECT_EQ(notices().size(), 4);
  // The live view keeps its own refusal notices.
  EXPECT_TRUE(FileSearch::getRecordFileName(when, &channel, FileSearch::FT_MainViewRecord, false).isEmpty());
  EXPECT_TRUE(FileSearch::getCaptureFileName(when, &channel, FileSearch::FT_MainViewCapture, false, false).isEmpty());
  EXPECT_EQ(notices().size(), 4);
  EXPECT_EQ(notices().count(QStringLiteral("T637")), 4);
}

TEST_F(CaptureNames, ExistingSnapshotsAndClipsAreNeverOverwritten) {
  store->setValue(settings->captureType.key(), 0);
  store->setValue(settings->recordType.key(), 0);
  const QString head = QStringLiteral("/20260304/12_2_Gate_");
  const QString time = QStringLiteral("20260304050607");
  // Two snapshots while paused carry the same play time.
  const QString first = FileSearch::getCaptureFileName(when, &channel, FileSearch::FT_PlaybackCapture, false, false);
  touch(first);
  // The first name is now on disk and also among the names handed out, as forget() is not called
  // between the snapshots. The number field goes before the time: 1_ here and 2_ for the third.
  const QString second = FileSearch::getCaptureFileName(when, &channel, FileSearch::FT_PlaybackCapture, false, false);
  touch(second);
  const QString third = FileSearch::getCaptureFileName(when, &channel, FileSearch::FT_PlaybackCapture, false, false);
  EXPECT_EQ(first, picture + "/Manual Capture" + head + time + ".jpg");
  EXPECT_EQ(second, picture + "/Manual Capture" + head + "1_" + time + ".jpg");
  EXPECT_EQ(third, picture + "/Manual Capture" + head + "2_" + time + ".jpg");

  // A clip whose record file or whose picture exists takes the next free
  // name for both, also when the process that named it has gone.
  const QString clipHead = QStringLiteral("/20260304/12_3_Gate_");
  const QString clip = FileSearch::getRecordFileName(when, &channel, FileSearch::FT_PlaybackRecord, false);
  EXPECT_EQ(clip, video + "/Manual Record" + clipHead + time + ".rf");
  // Only the picture is made, not the clip. After forget() that picture alone blocks the plain
  // name, so the next request must move on to 1_ although no .rf file of the plain name was
  // written.
  touch(FileSearch::getRecordSnapName(clip, false));
  forget();
  const QString next = FileSearch::getRecordFileName(when, &channel, FileSearch::FT_PlaybackRecord, false);
  EXPECT_EQ(next, video + "/Manual Record" + clipHead + "1_" + time + ".rf");
  // This time the record file is made without its picture. The plain name is blocked by its .png
  // and the 1_ name by its .rf, which leaves 2_ as the first name free for both.
  touch(next);
  forget();
  EXPECT_EQ(FileSearch::getRecordFileName(when, &channel, FileSearch::FT_PlaybackRecord, false),
            video + "/Manual Record" + clipHead + "2_" + time + ".rf");

  // A live snapshot of the same second has its own type index.
  EXPECT_EQ(FileSearch::getCaptureFileName(when, &channel, FileSearch::FT_MainViewCapture, false, false),
            picture + "/Manual Capture/20260304/12_0_Gate_" + time + ".jpg");
}

// The extension is what follows the last dot of the file name, not of the whole path: in
// /v/a.b/rec the dot belongs to the folder, so .png is appended and the folder stays as it is.
TEST(CaptureNamesPicture, ThePictureBesideAClipReplacesItsExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/v/Manual Record/20260101/1_3_Gate_20260101000000.rf", "/v/Manual Record/20260101/1_3_Gate_20260101000000.png"},
      {"/v/clip.rf", "/v/clip.png"},
      {"/v/a.b/rec.mp4", "/v/a.b/rec.png"},
      {"/v/a.b/rec", "/v/a.b/rec.png"},
      {"rec", "rec.png"},
  };
  for (const auto& [record, picture] : cases)
    EXPECT_EQ(FileSearch::getRecordSnapName(QLatin1String(record), false), QLatin1String(picture)) << record;
}
