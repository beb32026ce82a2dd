// The names of a playback window's snapshots and clips and of downloaded
// record files: folders, extensions, the download folder rule, the notice
// when there is no folder, and suffixes instead of overwriting.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVLocalFileNameApi.h"
#include "core/tree/qvChannelData.h"
#include "playback/PlaybackTestSupport.h"
#include "playback/window/capture/CaptureTestSupport.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "support/TempDir.h"

namespace {

class CaptureNames : public pbtest::PlaybackTest {
 protected:
  void SetUp() override {
    store = QVAppSettingItemBase::settings();
    ASSERT_NE(store, nullptr);
    settings = QVAppSettings::instance();
    store->setValue(settings->videoPath.key(), video);
    store->setValue(settings->picturePath.key(), picture);
    channel.m_no = 2;  // no device in the list: device ID 0
  }
  void TearDown() override {
    store->setValue(settings->recordType.key(), 2);
    store->setValue(settings->captureType.key(), 2);
    Model_ServiceLocator::setPlaybackVideoPath(QString());
    pbtest::PlaybackTest::TearDown();
  }
  static void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  }
  QVLocalFileNameApi* names() { return QVLocalFileNameApi::instance(); }

  qvtest::TempDir dir;
  const QString video = QString::fromStdString(dir.file("video"));
  const QString picture = QString::fromStdString(dir.file("picture"));
  QVSettingsStore* store = nullptr;
  QVAppSettings* settings = nullptr;
  qvChannelData channel;
  const QDateTime when{QDate(2026, 3, 4), QTime(5, 6, 7)};
  capturetest::NoticeRecorder notices;
};

}  // namespace

TEST_F(CaptureNames, PlaybackFilesGoToTheirFoldersWithTheFormatsExtension) {
  const QString base = QStringLiteral("/20260304/0_CH03_20260304050607");
  const struct {
    int type, format;
    const char* folder;
    const char* extension;
  } records[] = {{QVLocalFileNameApi::kPlaybackRecord, 0, "/Manual Record", ".rf"},
                 {QVLocalFileNameApi::kPlaybackRecord, 1, "/Manual Record", ".avi"},
                 {QVLocalFileNameApi::kPlaybackRecord, 2, "/Manual Record", ".mp4"},
                 {QVLocalFileNameApi::kDownloadRecord, 2, "/Download Record", ".mp4"},
                 {QVLocalFileNameApi::kDownloadRecord, 7, "/Download Record", ".rf"}};
  for (const auto& c : records) {
    store->setValue(settings->recordType.key(), c.format);
    const QString name = names()->getRecordFileName(when, &channel, c.type, false);
    EXPECT_EQ(name, video + QLatin1String(c.folder) + base + QLatin1String(c.extension)) << c.type;
    EXPECT_TRUE(QFileInfo(name).dir().exists()) << "the day folder is made";
  }
  const std::pair<int, const char*> pictures[] = {{0, ".jpg"}, {1, ".bmp"}, {2, ".png"}, {5, ".jpg"}};
  for (const auto& [format, extension] : pictures) {
    store->setValue(settings->captureType.key(), format);
    EXPECT_EQ(QVLocalFileNameApi::getLocalCaptureFileType(), QLatin1String(extension));
    EXPECT_EQ(names()->getCaptureFileName(when, &channel, QVLocalFileNameApi::kPlaybackCapture, false, false),
              picture + QStringLiteral("/Manual Capture") + base + QLatin1String(extension));
  }
  EXPECT_TRUE(notices.texts().isEmpty());
}

TEST_F(CaptureNames, DownloadsGoToThePublishedFolderUnlessItIsTheRecordFolder) {
  store->setValue(settings->recordType.key(), 2);
  const QString published = QString::fromStdString(dir.file("exports/today"));
  const struct {
    QString folder;
    QString expected;
  } cases[] = {
      {published, published + QStringLiteral("/0_CH03_20260304050607.mp4")},
      {video, video + QStringLiteral("/Download Record/20260304/0_CH03_20260304050607.mp4")},
      {QString(), video + QStringLiteral("/Download Record/20260304/0_CH03_20260304050607.mp4")},
  };
  for (const auto& c : cases) {
    Model_ServiceLocator::setPlaybackVideoPath(c.folder);
    const QString name = names()->getRecordFileName(when, &channel, QVLocalFileNameApi::kDownloadRecord, false);
    EXPECT_EQ(name, c.expected) << c.folder.toStdString();
    EXPECT_TRUE(QFileInfo(name).dir().exists()) << "a missing folder is made";
  }
  EXPECT_TRUE(notices.texts().isEmpty());
}

TEST_F(CaptureNames, NoFolderGivesNoNameAndTheNoticeForPlaybackOnly) {
  Model_ServiceLocator::setPlaybackVideoPath(QLatin1String(""));  // published, but empty
  EXPECT_TRUE(names()->getRecordFileName(when, &channel, QVLocalFileNameApi::kDownloadRecord, false).isEmpty());
  EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("T637")});

  Model_ServiceLocator::setPlaybackVideoPath(QString());
  store->setValue(settings->videoPath.key(), QString());
  store->setValue(settings->picturePath.key(), QString());
  EXPECT_TRUE(names()->getRecordFileName(when, &channel, QVLocalFileNameApi::kDownloadRecord, false).isEmpty());
  EXPECT_TRUE(names()->getRecordFileName(when, &channel, QVLocalFileNameApi::kPlaybackRecord, false).isEmpty());
  EXPECT_TRUE(
      names()->getCaptureFileName(when, &channel, QVLocalFileNameApi::kPlaybackCapture, false, false).isEmpty());
  EXPECT_EQ(notices.texts().size(), 4);
  // The live view keeps its own refusal notices.
  EXPECT_TRUE(names()->getRecordFileName(when, &channel, QVLocalFileNameApi::kManualLiveRecord, false).isEmpty());
  EXPECT_TRUE(names()
                  ->getCaptureFileName(when, &channel, QVLocalFileNameApi::kManualLiveCapture, false, false)
                  .isEmpty());
  EXPECT_EQ(notices.texts().size(), 4);
  EXPECT_EQ(notices.texts().count(QStringLiteral("T637")), 4);
}

TEST_F(CaptureNames, ExistingSnapshotsAndClipsAreNeverOverwritten) {
  store->setValue(settings->captureType.key(), 0);
  store->setValue(settings->recordType.key(), 0);
  const QString day = QStringLiteral("/20260304/0_CH03_20260304050607");
  // Two snapshots while paused carry the same play time.
  const QString first = names()->getCaptureFileName(when, &channel, QVLocalFileNameApi::kPlaybackCapture, false, false);
  touch(first);
  const QString second = names()->getCaptureFileName(when, &channel, QVLocalFileNameApi::kPlaybackCapture, false, false);
  touch(second);
  const QString third = names()->getCaptureFileName(when, &channel, QVLocalFileNameApi::kPlaybackCapture, false, false);
  EXPECT_EQ(first, picture + "/Manual Capture" + day + ".jpg");
  EXPECT_EQ(second, picture + "/Manual Capture" + day + "_1.jpg");
  EXPECT_EQ(third, picture + "/Manual Capture" + day + "_2.jpg");

  // A clip whose record file or whose picture exists takes the next free
  // name for both.
  const QString clip = names()->getRecordFileName(when, &channel, QVLocalFileNameApi::kPlaybackRecord, false);
  EXPECT_EQ(clip, video + "/Manual Record" + day + ".rf");
  touch(QVLocalFileNameApi::pictureBesideRecord(clip));
  const QString next = names()->getRecordFileName(when, &channel, QVLocalFileNameApi::kPlaybackRecord, false);
  EXPECT_EQ(next, video + "/Manual Record" + day + "_1.rf");
  touch(next);
  EXPECT_EQ(names()->getRecordFileName(when, &channel, QVLocalFileNameApi::kPlaybackRecord, false),
            video + "/Manual Record" + day + "_2.rf");

  // The live view's names are as they were.
  EXPECT_EQ(names()->getCaptureFileName(when, &channel, QVLocalFileNameApi::kManualLiveCapture, false, false), first);
}

TEST(CaptureNamesPicture, ThePictureBesideAClipReplacesItsExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/v/Manual Record/20260101/1_CH01_1.rf", "/v/Manual Record/20260101/1_CH01_1.png"},
      {"/v/clip.rf", "/v/clip.png"},
      {"/v/a.b/rec.mp4", "/v/a.b/rec.png"},
      {"/v/a.b/rec", "/v/a.b/rec.png"},
      {"rec", "rec.png"},
  };
  for (const auto& [record, picture] : cases)
    EXPECT_EQ(QVLocalFileNameApi::pictureBesideRecord(QLatin1String(record)), QLatin1String(picture)) << record;
}
