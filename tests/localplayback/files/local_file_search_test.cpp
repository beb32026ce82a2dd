// The search of the local files over a tree of type, day and file names:
// kinds, type folders, channels (listed or not, 64-bit, as many as asked),
// the time window on days and names, the smallest record, names and folders
// that do not read, the order of the result, and a cancel.
#include <QDir>
#include <QFileInfo>
#include <atomic>

#include "localplayback/files/LocalFilesTestSupport.h"
#include "localplayback/files/QVLocalFileFinder.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"

namespace {

constexpr qint64 kBig = 2 << 20;
constexpr quint64 kFar = 18446744073709551615ull;

DateTime at(int year, int month, int day, int hour, int minute, int second) {
  DateTime t{};
  t.year = uint16_t(year);
  t.month = uint8_t(month);
  t.day = uint8_t(day);
  t.hour = uint8_t(hour);
  t.minute = uint8_t(minute);
  t.second = uint8_t(second);
  return t;
}

class LocalFileSearchTest : public lftest::LocalFilesTest {
 protected:
  void SetUp() override {
    lftest::LocalFilesTest::SetUp();
    const struct {
      const char* path;  // below the test's folder
      qint64 bytes;
    } files[] = {
        {"video/Alarm Record/20190501/7_6_Lobby_20190501103000.mp4", kBig},
        {"video/Alarm Record/20190501/18446744073709551615_6_Far_20190501110000.mp4", kBig},
        {"video/Download Record/20190501/7_8_Lobby_20190501110000.LF", kBig},
        {"video/Manual Record/20190501/7_1_Lobby_20190501103001.mp4", 10240},  // too small
        {"video/Manual Record/20190501/7_1_Lobby_20190501095959.mp4", kBig},   // before the window
        {"video/Manual Record/20190501/7_1_Lobby_20190501120000.mp4", 20480},  // last second, smallest size
        {"video/Manual Record/20190501/7_1_Lobby_20190501120001.mp4", kBig},   // after it
        {"video/Manual Record/20190501/7_1_Lobby_20190501103000_2019-05-01-11-00-00.mp4", kBig},
        {"video/Manual Record/20190501/7_1_Back_Door_20190501103000.avi", kBig},
        {"video/Manual Record/20190501/7_1_Lobby_2_20190501103000.rf", kBig},
        {"video/Manual Record/20190501/7_1_apple_20190501110000.mp4", kBig},
        {"video/Manual Record/20190501/7_1_Banana_20190501110000.mp4", kBig},
        {"video/Manual Record/20190501/12_1_Gate_20190501110000.mp4", kBig},
        {"video/Manual Record/20190501/x_1_Junk_20190501110000.mp4", kBig},
        // Names that do not read, or are no record.
        {"video/Manual Record/20190501/notes.txt", kBig},
        {"video/Manual Record/20190501/7_1_Lobby.mp4", kBig},
        {"video/Manual Record/20190501/7_1_Lobby_2019050111.mp4", kBig},
        {"video/Manual Record/20190501/7_1_Lobby_20190501110000.jpg", kBig},
        {"video/Manual Record/20190501/7_1_Lobby_20190501110000.mp4.part", kBig},
        {"video/Manual Record/20190501/sub/7_1_Lobby_20190501110000.mp4", kBig},
        // Day folders out of the window, or no day at all.
        {"video/Manual Record/20190430/7_1_Lobby_20190501110000.mp4", kBig},
        {"video/Manual Record/20190430/7_1_Lobby_20190430235959.mp4", kBig},
        {"video/Manual Record/20190502/7_1_Lobby_20190501110000.mp4", kBig},
        {"video/Manual Record/notaday/7_1_Lobby_20190501110000.mp4", kBig},
        {"video/.hidden/20190501/7_1_Lobby_20190501110000.mp4", kBig},
        // Pictures: any size, the picture extensions.
        {"picture/Manual Capture/20190501/7_0_Lobby_20190501103000.png", 10},
        {"picture/Manual Capture/20190501/7_2_Lobby_20190501103000.bmp", 10},
        {"picture/Manual Capture/20190501/7_0_Lobby_20190501103000.gif", 10},
        {"picture/Manual Capture/20190501/7_11_Lobby_20190501103000_20190501103500.png", 10},
        {"picture/Alarm Capture/20190501/7_7_Lobby_20190501110000.JPG", 10},
    };
    for (const auto& f : files) write(QString::fromStdString(dir.file(f.path)), f.bytes);
  }

  QStringList find(const QVFileSearch& request) { return QVLocalFileFinder().fileManagementSearchRespone(request); }
  QStringList paths(std::initializer_list<const char*> names) const {
    QStringList list;
    for (const char* name : names) list << QString::fromStdString(dir.file(name));
    return list;
  }
  static QVFileSearch request(qint32 kind, qint32 subType, QVector<quint64> channels, qint32 searchIn = 0) {
    QVFileSearch r;
    r.fileKind = kind;
    r.subType = subType;
    r.searchIn = searchIn;
    r.channelIds = std::move(channels);
    r.startTime = at(2019, 5, 1, 10, 0, 0);
    r.endTime = at(2019, 5, 1, 12, 0, 0);
    return r;
  }
};

}  // namespace

TEST_F(LocalFileSearchTest, RecordsOfTheChannelsKindsAndWindow) {
  const QStringList channel7Manual = paths({
      "video/Manual Record/20190501/7_1_apple_20190501110000.mp4",
      "video/Manual Record/20190501/7_1_Back_Door_20190501103000.avi",
      "video/Manual Record/20190501/7_1_Banana_20190501110000.mp4",
      "video/Manual Record/20190501/7_1_Lobby_20190501103000_2019-05-01-11-00-00.mp4",
      "video/Manual Record/20190501/7_1_Lobby_20190501120000.mp4",
      "video/Manual Record/20190501/7_1_Lobby_2_20190501103000.rf",
  });
  const QStringList channel7Alarm = paths({"video/Alarm Record/20190501/7_6_Lobby_20190501103000.mp4"});
  const QStringList channel7Download = paths({"video/Download Record/20190501/7_8_Lobby_20190501110000.LF"});
  // As many channels as the page has, far beyond a fixed array.
  QVector<quint64> many;
  for (quint64 id = 1000; id < 6000; ++id) many << id;
  many << 7;
  const struct {
    const char* what;
    QVFileSearch request;
    QStringList found;
  } cases[] = {
      {"all type folders", request(1, 0, {7}), channel7Alarm + channel7Download + channel7Manual},
      {"manual", request(1, 1, {7}), channel7Manual},
      {"download", request(1, 2, {7}), channel7Download},
      {"alarm", request(1, 3, {7}), channel7Alarm},
      {"5001 channels", request(1, 0, many), channel7Alarm + channel7Download + channel7Manual},
      {"a 64-bit channel", request(1, 0, {kFar}),
       paths({"video/Alarm Record/20190501/18446744073709551615_6_Far_20190501110000.mp4"})},
      // Channels not listed: those gone from the tree and names whose first
      // field is no number (channel 0).
      {"channels not listed", request(1, 0, {7}, 1),
       paths({"video/Alarm Record/20190501/18446744073709551615_6_Far_20190501110000.mp4",
              "video/Manual Record/20190501/12_1_Gate_20190501110000.mp4",
              "video/Manual Record/20190501/x_1_Junk_20190501110000.mp4"})},
      {"no channel", request(1, 0, {}), {}},
      {"other kind", request(2, 0, {7}), {}},
      {"pictures", request(0, 0, {7}),
       paths({"picture/Alarm Capture/20190501/7_7_Lobby_20190501110000.JPG",
              "picture/Manual Capture/20190501/7_0_Lobby_20190501103000.png",
              "picture/Manual Capture/20190501/7_11_Lobby_20190501103000_20190501103500.png",
              "picture/Manual Capture/20190501/7_2_Lobby_20190501103000.bmp"})},
      {"alarm pictures", request(0, 3, {7}), paths({"picture/Alarm Capture/20190501/7_7_Lobby_20190501110000.JPG"})},
      // Pictures have no download folder: the root's sub-folders are no days.
      {"download pictures", request(0, 2, {7}), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(find(c.request), c.found) << c.what;
}

TEST_F(LocalFileSearchTest, TheWindowTakesDayFoldersByDateAndFilesByTime) {
  QVFileSearch across = request(1, 1, {7});
  across.startTime = at(2019, 4, 30, 23, 0, 0);
  across.endTime = at(2019, 5, 1, 10, 0, 0);
  EXPECT_EQ(find(across), paths({"video/Manual Record/20190430/7_1_Lobby_20190430235959.mp4",
                                 "video/Manual Record/20190501/7_1_Lobby_20190501095959.mp4"}));
  // One second wide, on a bound.
  QVFileSearch second = request(1, 1, {7});
  second.startTime = second.endTime = at(2019, 5, 1, 12, 0, 0);
  EXPECT_EQ(find(second), paths({"video/Manual Record/20190501/7_1_Lobby_20190501120000.mp4"}));
  // A window that is no date and time finds nothing.
  QVFileSearch broken = request(1, 0, {7});
  broken.endTime = at(2019, 13, 1, 0, 0, 0);
  EXPECT_TRUE(find(broken).isEmpty());
}

TEST_F(LocalFileSearchTest, AMissingRootOrTypeFolderFindsNothing) {
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  QVAppSettings* settings = QVAppSettings::instance();
  // A missing type folder is made (one level) and holds nothing.
  ASSERT_TRUE(QDir(picture + "/Alarm Capture").removeRecursively());
  EXPECT_TRUE(find(request(0, 3, {7})).isEmpty());
  EXPECT_TRUE(QFileInfo(picture + "/Alarm Capture").isDir());
  // A missing root is not made.
  const QString missing = QString::fromStdString(dir.file("missing"));
  store->setValue(settings->videoPath.key(), missing);
  EXPECT_TRUE(find(request(1, 0, {7})).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(LocalFileSearchTest, ASearchStopsWhenCancelled) {
  std::atomic<bool> cancel{true};
  QVLocalFileFinder finder(&cancel);
  EXPECT_TRUE(finder.fileManagementSearchRespone(request(1, 0, {7})).isEmpty());
  EXPECT_TRUE(finder.cancelled());
  cancel = false;
  EXPECT_EQ(finder.fileManagementSearchRespone(request(1, 3, {7})).size(), 1);
  EXPECT_FALSE(finder.cancelled());
}
