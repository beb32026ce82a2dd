// The local files' names: folders, type indexes and extensions of every kind
// in both login modes, the characters a channel name may not bring into a
// path, the number field that keeps a second file of one second (or of a
// repeated hour) from replacing the first, the extension lists and filters,
// and the microsecond stamps of the local record index.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/RegistryFakes.h"
#include "core/device/DeviceIteminfo.h"
#include "core/files/FileSearch.h"
#include "core/files/QVIssuedFileNames.h"
#include "core/files/QVLocalFileName.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "support/TempDir.h"

namespace {

// No time spec is given, so these are local times. A file name carries only their digits, and for
// that reason the tests below expect the same digits back in UTC.
const QDateTime kMay1At140307(QDate(2019, 5, 1), QTime(14, 3, 7));
// Two seconds before midnight: a shift to another zone on the way to the name could show up as a
// different day folder.
const QDateTime kMay1At235958(QDate(2019, 5, 1), QTime(23, 59, 58));

// Fixture that points the four folder settings into a temporary directory and offers one device,
// ID 3, through the service registry. The settings, the registry and the issued names outlive a
// test, so SetUp brings them to a known state before a name is asked for.
class LocalFileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    store = QVAppSettingItemBase::settings();
    ASSERT_NE(store, nullptr);
    settings = QVAppSettings::instance();
    for (const auto& [item, value] :
         {std::pair<QString, QString>{settings->picturePath.key(), picture},
          {settings->videoPath.key(), video},
          {settings->devicePicturePath.key(), devicePicture},
          {settings->deviceVideoPath.key(), deviceVideo}})
      store->setValue(item, value);
    // Type 2 means .png for pictures and .mp4 for records, which the expected names below rely on
    // unless a test sets another type.
    store->setValue(settings->captureType.key(), 2);
    store->setValue(settings->recordType.key(), 2);
    // The list holds a plain pointer to the fixture's own device, so a test can change the
    // device's fields later and the code under test sees the change.
    devices->devices.insert(3, &device);
    device.m_ID = 3;
    ServiceRegistry::instance().install<QVDeviceListApi>(devices);
    // The issued names are shared by the whole process. A name left in there from before would
    // push a fresh one on to number 1.
    QVIssuedFileNames::instance().clear();
  }
  // Takes back what would reach the next test: the installed device list, the edition flag and the
  // issued names.
  void TearDown() override {
    ServiceRegistry::instance().remove<QVDeviceListApi>();
    settings->setEdition(QVEditionFlag::lfRecordEdition, false);
    QVIssuedFileNames::instance().clear();
  }
  // A channel node of the device (or of none), with its group channel ID
  // and name.
  qvChannelData* channel(quint64 id, const QString& name, bool onDevice = false) {
    // The vector owns the nodes through unique_ptr, so a returned pointer stays valid when a later
    // call makes the vector grow.
    channels.push_back(std::make_unique<qvChannelData>());
    qvChannelData* node = channels.back().get();
    node->m_ID = id;
    node->m_name = name;
    // 3 is the device that SetUp installed. 99 is in no list, so a node made without onDevice gets
    // its extensions from the settings alone.
    node->m_deviceID = onDevice ? 3 : 99;
    return node;
  }
  // Makes an empty file. QFile::open makes no folders, so the folder must exist already. A failed
  // ASSERT here leaves only this helper, and the calling test goes on.
  static void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  }

  // Must stay above the four paths: members are initialised in the order of their declaration, and
  // each path calls dir.file().
  qvtest::TempDir dir;
  const QString picture = QString::fromStdString(dir.file("picture"));
  const QString video = QString::fromStdString(dir.file("video"));
  const QString devicePicture = QString::fromStdString(dir.file("device/picture"));
  const QString deviceVideo = QString::fromStdString(dir.file("device/video"));
  QVSettingsStore* store = nullptr;
  QVAppSettings* settings = nullptr;
  DeviceIteminfo device;
  std::shared_ptr<qvtest::DeviceListStandIn> devices = std::make_shared<qvtest::DeviceListStandIn>();
  std::vector<std::unique_ptr<qvChannelData>> channels;
};

}  // namespace

// Each row is checked in two ways: by the full name, and by generateFilePath, which must give the
// same folder and report the type index.
TEST_F(LocalFileNamesTest, EveryKindGetsItsFolderTypeIndexAndExtension) {
  const struct {
    FileSearch::FileType kind;
    int index;         // -7: left as it was
    const char* path;  // below the folder of the test
  } cases[] = {
      {FileSearch::FT_MainViewCapture, 0, "picture/Manual Capture/20190501/7_0_Lobby_20190501235958.png"},
      {FileSearch::FT_MainViewRecord, 1, "video/Manual Record/20190501/7_1_Lobby_20190501235958.mp4"},
      {FileSearch::FT_PlaybackCapture, 2, "picture/Manual Capture/20190501/7_2_Lobby_20190501235958.png"},
      {FileSearch::FT_PlaybackRecord, 3, "video/Manual Record/20190501/7_3_Lobby_20190501235958.mp4"},
      {FileSearch::FT_TimeCapture, 4, "picture/Manual Capture/20190501/7_4_Lobby_20190501235958.png"},
      {FileSearch::FT_TimeRecord, 5, "video/Manual Record/20190501/7_5_Lobby_20190501235958.mp4"},
      {FileSearch::FT_AlarmRecord, 6, "video/Alarm Record/20190501/7_6_Lobby_20190501235958.mp4"},
      // Alarm snapshots are JPEG whatever the capture format says.
      {FileSearch::FT_AlarmCapture, 7, "picture/Alarm Capture/20190501/7_7_Lobby_20190501235958.jpg"},
      {FileSearch::FT_DownloadRecord, 8, "video/Download Record/20190501/7_8_Lobby_20190501235958.mp4"},
      {FileSearch::FT_VideoCapture, 9, "picture/Manual Capture/20190501/7_9_Lobby_20190501235958.png"},
      {FileSearch::FT_VideoRecord, 10, "video/Manual Record/20190501/7_10_Lobby_20190501235958.mp4"},
      {FileSearch::FT_LocalCapture, 11, "picture/Manual Capture/20190501/7_11_Lobby_20190501235958.png"},
      // Outside the table: the root's day folder and type index 0.
      {FileSearch::FileType(4), -7, "picture/20190501/7_0_Lobby_20190501235958.png"},
      {FileSearch::FileType(3), -7, "video/20190501/7_0_Lobby_20190501235958.mp4"},
  };
  qvChannelData* lobby = channel(7, QStringLiteral("Lobby"));
  for (const auto& c : cases) {
    // The lowest bit of the kind tells records (odd) from pictures (even). This also holds for the
    // two rows outside the table: 3 lands in the video folder, 4 in the picture folder.
    const QString name = (c.kind & 1) ? FileSearch::getRecordFileName(kMay1At235958, lobby, c.kind)
                                      : FileSearch::getCaptureFileName(kMay1At235958, lobby, c.kind);
    EXPECT_EQ(name, QString::fromStdString(dir.file(c.path))) << c.kind;
    // Asking for a name also makes its day folder, so a caller can open the file straight away.
    EXPECT_TRUE(QFileInfo(name).dir().exists()) << c.path;
    // Starts at a value that is no index. With 0 here, the rows outside the table could not show
    // that the function left the variable alone, since their names carry a 0 as well.
    int typeIndex = -7;
    EXPECT_EQ(FileSearch::generateFilePath(kMay1At235958, c.kind, typeIndex), QFileInfo(name).path());
    EXPECT_EQ(typeIndex, c.index) << c.path;
  }
  // This is the path without extension. The loop has already been given the alarm record name of
  // this second, yet no number appears, so the numbering is not part of this function.
  EXPECT_EQ(FileSearch::generateFileName(kMay1At235958, lobby, FileSearch::FT_AlarmRecord),
            video + "/Alarm Record/20190501/7_6_Lobby_20190501235958");
  EXPECT_EQ(FileSearch::createFileName(kMay1At235958), "_20190501235958");

  // In device-login mode the device folders hold them.
  qvtest::ScopedLoginMode deviceLogin(1);
  // These two alarm names were issued for the same second in the loop above. They still get no
  // number, because the device folders make them different paths.
  EXPECT_EQ(FileSearch::getCaptureFileName(kMay1At235958, lobby, FileSearch::FT_AlarmCapture),
            devicePicture + "/Alarm Capture/20190501/7_7_Lobby_20190501235958.jpg");
  EXPECT_EQ(FileSearch::getRecordFileName(kMay1At235958, lobby, FileSearch::FT_AlarmRecord),
            deviceVideo + "/Alarm Record/20190501/7_6_Lobby_20190501235958.mp4");
}

TEST_F(LocalFileNamesTest, ExtensionsFollowTheSettingsTheVendorAndTheEdition) {
  const struct {
    int captureType, recordType;
    bool vendorOne, lfEdition;
    const char* picture;
    const char* record;
  } cases[] = {
      {0, 0, false, false, ".jpg", ".rf"}, {1, 1, false, false, ".bmp", ".avi"},
      {2, 2, false, false, ".png", ".mp4"}, {7, 3, false, false, ".png", ".rf"},
      {-1, -1, false, false, ".png", ".rf"}, {2, 0, true, false, ".jpg", ".rf"},
      {1, 0, false, true, ".bmp", ".lf"},  {1, 2, false, true, ".bmp", ".mp4"},
  };
  // Placed on device 3, because the vendor set in the loop can reach the names only through the
  // channel's device.
  qvChannelData* gate = channel(12, QStringLiteral("Gate"), true);
  for (const auto& c : cases) {
    // Rows share channel and second, and some share extensions. Without this the fourth row's
    // picture would come out as 12_2_Gate_1_20190501140307.png and miss the expected ending.
    QVIssuedFileNames::instance().clear();
    store->setValue(settings->captureType.key(), c.captureType);
    store->setValue(settings->recordType.key(), c.recordType);
    settings->setEdition(QVEditionFlag::lfRecordEdition, c.lfEdition);
    device.m_factoryType = c.vendorOne ? 1 : 0;
    const QString snapshot = FileSearch::getCaptureFileName(kMay1At140307, gate, FileSearch::FT_PlaybackCapture);
    const QString record = FileSearch::getRecordFileName(kMay1At140307, gate, FileSearch::FT_MainViewRecord);
    EXPECT_TRUE(snapshot.endsWith("/12_2_Gate_20190501140307" + QLatin1String(c.picture))) << snapshot.toStdString();
    EXPECT_TRUE(record.endsWith("/12_1_Gate_20190501140307" + QLatin1String(c.record))) << record.toStdString();
    // Takes no channel, so it cannot know the vendor. It agrees in the vendor row too, because
    // record type 0 gives .rf there anyway.
    EXPECT_EQ(FileSearch::getLocalRecordFileType(), QLatin1String(c.record));
  }
  device.m_factoryType = 0;
}

// A forbidden character becomes one underscore, so "../../etc" ends as ".._.._etc": the dots stay,
// but with no slash left the name cannot climb out of its folder. Blanks, underscores and letters
// beyond ASCII are kept.
TEST_F(LocalFileNamesTest, ChannelNamesLosePathAndControlCharactersAndAreCut) {
  const struct {
    QString name;
    QString field;
  } cases[] = {
      {QStringLiteral("Gate/East: 1"), QStringLiteral("Gate_East_ 1")},
      {QStringLiteral("a\\b*c<d>e|f\"g"), QStringLiteral("a_b_c_d_e_f_g")},
      {QStringLiteral("line\nfeed\rtab\tdel\x7f"), QStringLiteral("line_feed_tab_del_")},
      {QStringLiteral("nul") + QChar(0) + QStringLiteral("cut"), QStringLiteral("nul_cut")},
      {QStringLiteral("../../etc"), QStringLiteral(".._.._etc")},
      {QStringLiteral("Back_Door"), QStringLiteral("Back_Door")},
      {QString::fromUtf8("Tür 東門"), QString::fromUtf8("Tür 東門")},
      {QString(), QString()},
      // 41 three-byte letters: the field keeps 40 (120 bytes) of them.
      {QString(41, QChar(0x6771)), QString(40, QChar(0x6771))},
  };
  for (const auto& c : cases) {
    QVIssuedFileNames::instance().clear();
    EXPECT_EQ(FileSearch::cleanName(c.name), c.field) << c.name.toStdString();
    qvChannelData* node = channel(12, c.name);
    const QString path = FileSearch::getCaptureFileName(kMay1At140307, node, FileSearch::FT_MainViewCapture);
    // An empty channel name leaves its field empty but keeps both separators:
    // 12_0__20190501140307.png.
    EXPECT_EQ(path, picture + "/Manual Capture/20190501/12_0_" + c.field + "_20190501140307.png");
    // The file can be written where the name says, and reads back.
    touch(path);
    // Needed besides touch(), whose own failure would not end this test.
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    // Channel and type are the first two fields and the time is the last one, so underscores
    // inside the name, as in 12_0_Back_Door_20190501140307.png, do not shift them.
    const QVLocalFileName read = QVLocalFileName::read(path);
    EXPECT_EQ(read.channel, 12u);
    EXPECT_EQ(read.typeIndex, 0);
    EXPECT_EQ(read.time, QDateTime(QDate(2019, 5, 1), QTime(14, 3, 7), Qt::UTC));
  }
  // The limit counts UTF-8 bytes, not characters. 41 letters of three bytes are 123 bytes and get
  // cut to 120, while one-byte letters may go up to the constant itself.
  EXPECT_LE(FileSearch::cleanName(QString(300, QLatin1Char('x'))).toUtf8().size(), FileSearch::kMaxChannelNameBytes);
}

TEST_F(LocalFileNamesTest, ChannelIdsAreSixtyFourBit) {
  // The largest 64-bit value, 2^64 - 1. Passing through a signed type would print it as -1, and 32
  // bits would keep only 4294967295.
  const quint64 big = 18446744073709551615ull;
  qvChannelData* node = channel(big, QStringLiteral("Far"));
  const QString path = FileSearch::getRecordFileName(kMay1At140307, node, FileSearch::FT_AlarmRecord);
  EXPECT_EQ(QFileInfo(path).fileName(), "18446744073709551615_6_Far_20190501140307.mp4");
  EXPECT_EQ(QVLocalFileName::read(path).channel, big);
}

// A name counts as taken if it was handed out in this run or if its file exists. The steps below
// separate the two cases.
TEST_F(LocalFileNamesTest, ASecondFileOfTheSameSecondGetsANumberBeforeTheTime) {
  qvChannelData* gate = channel(12, QStringLiteral("Gate"));
  const QString head = picture + "/Manual Capture/20190501/12_0_Gate_";
  // Snapshots: the first is written at once, the next ones are asked for
  // before or after it exists; none takes another's name.
  const QString first = FileSearch::getCaptureFileName(kMay1At140307, gate, FileSearch::FT_MainViewCapture);
  touch(first);
  // Never written to disk. The third call must therefore skip number 1 on the strength of the
  // issued names alone.
  const QString second = FileSearch::getCaptureFileName(kMay1At140307, gate, FileSearch::FT_MainViewCapture);
  const QString third = FileSearch::getCaptureFileName(kMay1At140307, gate, FileSearch::FT_MainViewCapture);
  EXPECT_EQ(first, head + "20190501140307.png");
  EXPECT_EQ(second, head + "1_20190501140307.png");
  EXPECT_EQ(third, head + "2_20190501140307.png");
  // A name handed out in an earlier run: only the file tells.
  QVIssuedFileNames::instance().clear();
  // With the issued names forgotten, only the first file still blocks its name. Number 1 has no
  // file, so it is free again and the result equals the second name.
  EXPECT_EQ(FileSearch::getCaptureFileName(kMay1At140307, gate, FileSearch::FT_MainViewCapture), second);

  // A record's picture beside it counts: a picture left by another record
  // of that name moves the new record on.
  const QString recordHead = video + "/Manual Record/20190501/12_1_Gate_";
  // No record name has been asked for yet, so nothing has made this folder, and touch() would fail
  // without it.
  ASSERT_TRUE(QDir().mkpath(video + "/Manual Record/20190501"));
  touch(recordHead + "20190501140307.png");
  // The .mp4 name is neither issued nor on disk; the .png beside it is enough to move the record
  // on to number 1.
  EXPECT_EQ(FileSearch::getRecordFileName(kMay1At140307, gate, FileSearch::FT_MainViewRecord),
            recordHead + "1_20190501140307.mp4");

  // Every numbered name reads back as the same channel, kind and time.
  for (const QString& path : {second, third, recordHead + "1_20190501140307.mp4"}) {
    const QVLocalFileName read = QVLocalFileName::read(path);
    EXPECT_EQ(read.channel, 12u) << path.toStdString();
    EXPECT_EQ(read.time, QDateTime(QDate(2019, 5, 1), QTime(14, 3, 7), Qt::UTC)) << path.toStdString();
  }
  // Checked apart from the loop because the two snapshots carry type 0 and only the record carries
  // 1. The number field sits before the time and must not be taken for either.
  EXPECT_EQ(QVLocalFileName::read(recordHead + "1_20190501140307.mp4").typeIndex, 1);
}

// The name holds wall-clock digits without a zone, so two instants an hour apart can ask for the
// same name.
TEST_F(LocalFileNamesTest, TheRepeatedHourOfTheChangeToWinterTimeGetsNumbers) {
  // 2026-10-25 in Berlin: 02:30 comes twice, an hour apart.
  const QTimeZone berlin("Europe/Berlin");
  // Stops here on a machine without this zone's data, where the times below would mean nothing.
  ASSERT_TRUE(berlin.isValid());
  const QDateTime early = QDateTime::fromSecsSinceEpoch(1792888200, berlin);  // 00:30 UTC
  const QDateTime late = early.addSecs(3600);
  // Both instants must show the same clock time, 00:30 UTC at +2 hours and 01:30 UTC at +1;
  // otherwise the test would prove nothing.
  ASSERT_EQ(early.toString("hh:mm"), "02:30");
  ASSERT_EQ(late.toString("hh:mm"), "02:30");
  qvChannelData* gate = channel(12, QStringLiteral("Gate"));
  const QString a = FileSearch::getRecordFileName(early, gate, FileSearch::FT_AlarmRecord);
  // No file is written in between, so the number comes from the issued names alone.
  const QString b = FileSearch::getRecordFileName(late, gate, FileSearch::FT_AlarmRecord);
  EXPECT_EQ(a, video + "/Alarm Record/20261025/12_6_Gate_20261025023000.mp4");
  EXPECT_EQ(b, video + "/Alarm Record/20261025/12_6_Gate_1_20261025023000.mp4");
}

// An empty string is the answer to each failure, so a caller must test for it before opening a
// file.
TEST_F(LocalFileNamesTest, NoRootOrNoChannelGivesNoName) {
  qvChannelData* gate = channel(12, QStringLiteral("Gate"));
  EXPECT_TRUE(FileSearch::getCaptureFileName(kMay1At140307, nullptr, FileSearch::FT_MainViewCapture).isEmpty());
  // Here the channel is good and the time is invalid: there are no digits to build the day folder
  // or the last field from.
  EXPECT_TRUE(FileSearch::getRecordFileName(QDateTime(), gate, FileSearch::FT_MainViewRecord).isEmpty());
  store->setValue(settings->picturePath.key(), QString());
  EXPECT_TRUE(FileSearch::getCaptureFileName(kMay1At140307, gate, FileSearch::FT_AlarmCapture).isEmpty())
      << "never a folder at the file system's root";
  // A root that cannot be made: below a file.
  touch(QString::fromStdString(dir.file("plain")));
  // A folder cannot be made below a plain file, so making the day folder fails. The result is then
  // empty rather than a path that could not be opened.
  store->setValue(settings->videoPath.key(), QString::fromStdString(dir.file("plain/video")));
  EXPECT_TRUE(FileSearch::getRecordFileName(kMay1At140307, gate, FileSearch::FT_AlarmRecord).isEmpty());
}

// The snapshot takes channel and name from the record's file name and adds the play time as last
// field. The day folder follows the play time too: a record of 1 May played at 2019-05-02 00:00:01
// puts its picture under 20190502.
TEST_F(LocalFileNamesTest, ASnapshotOfAPlayedFileKeepsItsFieldsWithTypeZero) {
  const QString records = video + "/Manual Record/20190501/";
  ASSERT_TRUE(QDir().mkpath(records));
  const struct {
    const char* record;
    // Must be complete down to the seconds. "2019-05-01 14:05" gives no name.
    const char* playTime;
    const char* snapshot;  // below the picture root; empty: none
  } cases[] = {
      {"12_1_Gate_20190501140307.mp4", "2019-05-01 14:05:00",
       "/Manual Capture/20190501/12_0_Gate_20190501140307_20190501140500.png"},
      // A continuation file: its own time is left out.
      {"12_1_Gate_20190501140307_2019-05-01-14-10-00.mp4", "2019-05-02 00:00:01",
       "/Manual Capture/20190502/12_0_Gate_20190501140307_20190502000001.png"},
      {"12_1_Back_Door_20190501140307.rf", "2019-05-01 14:05:00",
       "/Manual Capture/20190501/12_0_Back_Door_20190501140307_20190501140500.png"},
      {"12_1_Gate_20190501140307.mp4", "", ""},
      {"12_1_Gate_20190501140307.mp4", "2019-05-01 14:05", ""},
      {"missing_1_Gate_20190501140307.mp4", "2019-05-01 14:05:00", ""},
  };
  for (const auto& c : cases) {
    const QString record = records + QLatin1String(c.record);
    // The "missing" row is not created, which shows that the record must exist before a snapshot
    // name is given.
    if (!QByteArray(c.record).startsWith("missing")) touch(record);
    const QString snapshot = FileSearch::getLocalCaptureFileName(record, QLatin1String(c.playTime));
    // An expected empty text stands for no name. Qt compares a null and an empty string as equal,
    // so either result passes.
    EXPECT_EQ(snapshot, *c.snapshot ? picture + QLatin1String(c.snapshot) : QString()) << c.record;
    if (snapshot.isEmpty()) continue;
    const QVLocalFileName read = QVLocalFileName::read(snapshot);
    EXPECT_EQ(read.channel, 12u);
    EXPECT_EQ(read.typeIndex, 0);
    // Of the two times in the name the reader takes the last, so the picture reads back as
    // 14:05:00 and not as the record's start, 14:03:07.
    EXPECT_EQ(read.time.toString("yyyy-MM-dd hh:mm:ss"), QLatin1String(c.playTime));
  }
}

TEST(LocalFileExtensions, ListsFiltersAndTests) {
  EXPECT_EQ(FileSearch::captureSuffixs(), (QStringList{"jpg", "png", "bmp", "tiff"}));
  EXPECT_EQ(FileSearch::recordSuffixs(), (QStringList{"rf", "mp4", "avi", "lf"}));
  EXPECT_EQ(FileSearch::fileSuffixs(), (QStringList{"txt", "xml", "xlsx"}));
  // Both filters follow the order of their lists and end with a blank, which is part of the
  // expected text.
  EXPECT_EQ(FileSearch::captureFilter(), "*.jpg *.png *.bmp *.tiff ");
  EXPECT_EQ(FileSearch::recordFilter(), "*.rf *.mp4 *.avi *.lf ");
  // Only the text after the last dot counts, in either case: a.mp4.png is a picture and a.jpg.txt
  // is neither. A name without a dot is taken whole, so "jpg" passes as a picture. "jpeg" is not
  // in the list.
  const struct {
    const char* name;
    bool picture, record;
  } cases[] = {
      {"a.jpg", true, false},  {"/x/a.JPG", true, false}, {"a.tiff", true, false},   {"a.Png", true, false},
      {"a.MP4", false, true},  {"a.rf", false, true},     {"a.lf", false, true},     {"a.avi", false, true},
      {"jpg", true, false},    {"a.jpeg", false, false},  {"a.jpg.txt", false, false}, {"a.", false, false},
      {"a.mp4.png", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileSearch::IsPictureFile(QLatin1String(c.name)), c.picture) << c.name;
    EXPECT_EQ(FileSearch::IsRecordFile(QLatin1String(c.name)), c.record) << c.name;
  }
  // Only a dot in the file name itself starts an extension. "/a.b/rec" keeps its folder and gains
  // .png, and "rec.x.rf" loses just the last part.
  const std::pair<const char*, const char*> pictures[] = {
      {"/a/b/12_1_Gate_20190501140307.mp4", "/a/b/12_1_Gate_20190501140307.png"},
      {"/a.b/rec", "/a.b/rec.png"},
      {"rec.x.rf", "rec.x.png"},
  };
  for (const auto& [record, png] : pictures) {
    EXPECT_EQ(FileSearch::getRecordSnapName(QLatin1String(record), false), QLatin1String(png));
    // The second argument picks .jpg over .png; nothing else in the name changes.
    EXPECT_EQ(FileSearch::getRecordSnapName(QLatin1String(record), true),
              QString(QLatin1String(png)).replace(".png", ".jpg"));
  }
}

// A stamp is the second times 1000000 less 500000, so 1970-01-01 00:00:01 gives 500000. The epoch
// itself would fall below zero, which an unsigned value cannot hold, and gives 0, as do earlier
// and invalid times.
TEST(LocalFileStamps, SecondsAreMicrosecondsHalfASecondEarlyAndBack) {
  const struct {
    QDateTime time;
    quint64 stamp;
  } cases[] = {
      {QDateTime(QDate(2019, 5, 1), QTime(14, 3, 7), Qt::UTC), 1556719387ull * 1000000 - 500000},
      // The digits count, not the zone: a local time converts as if UTC.
      {QDateTime(QDate(2019, 5, 1), QTime(14, 3, 7), Qt::LocalTime), 1556719387ull * 1000000 - 500000},
      {QDateTime(QDate(2019, 5, 1), QTime(14, 3, 7), Qt::OffsetFromUTC, 7200), 1556719387ull * 1000000 - 500000},
      {QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1), Qt::UTC), 500000},
      // Past 2106 (beyond 32-bit seconds).
      {QDateTime(QDate(2200, 1, 1), QTime(0, 0, 0), Qt::UTC), 7258118400ull * 1000000 - 500000},
      {QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0), Qt::UTC), 0},
      {QDateTime(QDate(1969, 12, 31), QTime(23, 0, 0), Qt::UTC), 0},
      {QDateTime(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileSearch::changeQDateTimeToQuint64(c.time), c.stamp) << c.time.toString().toStdString();
    // Several times share the stamp 0, so there is no single time to read back.
    if (c.stamp == 0) continue;
    const QDateTime back = FileSearch::changeQuint64ToTime(c.stamp);
    EXPECT_EQ(back.timeSpec(), Qt::UTC);
    // Compares digits and not instants: the row with an offset of two hours comes back as UTC,
    // which is another moment with the same clock reading.
    EXPECT_EQ(back.toString("yyyyMMddhhmmss"), c.time.toString("yyyyMMddhhmmss")) << "the same digits";
  }
  // Every stamp of a second's half-open span reads back as that second.
  const quint64 s = 1556719387;
  const QDateTime second = QDateTime::fromSecsSinceEpoch(qint64(s), Qt::UTC);
  // The span runs from half a second before the second up to, but not including, half a second
  // after it, so reading a stamp rounds to the nearest second.
  for (quint64 us : {s * 1000000 - 500000, s * 1000000 - 1, s * 1000000, s * 1000000 + 499999})
    EXPECT_EQ(FileSearch::changeQuint64ToTime(us), second) << us;
  // The two nearest values outside the span: its open end already belongs to the next second, and
  // one microsecond before its start to the previous one.
  EXPECT_EQ(FileSearch::changeQuint64ToTime(s * 1000000 + 500000), second.addSecs(1));
  EXPECT_EQ(FileSearch::changeQuint64ToTime(s * 1000000 - 500001), second.addSecs(-1));
}
