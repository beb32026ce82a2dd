// A local file's name read back into channel, type index and time, and the
// information text the picture views show for it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/files/FileSearch.h"
#include "core/files/QVLocalFileName.h"
#include "core/services/QVTextSource.h"
#include "support/TempDir.h"

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC); }

}  // namespace

TEST(LocalFileNameReader, ReadsChannelTypeAndTimeOrNothing) {
  const struct {
    const char* name;
    quint64 channel;
    int typeIndex;
    QDateTime time;  // invalid: does not read
  } cases[] = {
      {"7_6_Lobby_20190501235958.mp4", 7, 6, utc(2019, 5, 1, 23, 59, 58)},
      {"/V/Alarm Record/20190501/7_6_Lobby_20190501235958.mp4", 7, 6, utc(2019, 5, 1, 23, 59, 58)},
      {"/a_b/c.d/7_1_Lobby_20190501103000.rf", 7, 1, utc(2019, 5, 1, 10, 30, 0)},
      // A channel name with "_", and the number field of a second file.
      {"7_1_Back_Door_20190501103000.mp4", 7, 1, utc(2019, 5, 1, 10, 30, 0)},
      {"7_1_Lobby_2_20190501103000.mp4", 7, 1, utc(2019, 5, 1, 10, 30, 0)},
      // A continuation of a long recording: the time of its first frame.
      {"7_1_Lobby_20190501103000_2019-05-01-11-00-00.mp4", 7, 1, utc(2019, 5, 1, 11, 0, 0)},
      {"18446744073709551615_0_Far_20190501000000.jpg", 18446744073709551615ull, 0, utc(2019, 5, 1, 0, 0, 0)},
      // Fields that are no numbers read as 0.
      {"18446744073709551616_0_Far_20190501000000.jpg", 0, 0, utc(2019, 5, 1, 0, 0, 0)},
      {"x7_1_Lobby_20190501103000.mp4", 0, 1, utc(2019, 5, 1, 10, 30, 0)},
      {"+7_1_Lobby_20190501103000.mp4", 0, 1, utc(2019, 5, 1, 10, 30, 0)},
      {"7_a_Lobby_20190501103000.mp4", 7, 0, utc(2019, 5, 1, 10, 30, 0)},
      {"7_-1_Lobby_20190501103000.mp4", 7, 0, utc(2019, 5, 1, 10, 30, 0)},
      {"20190501103000.jpg", 20190501103000ull, -1, utc(2019, 5, 1, 10, 30, 0)},
      // Times that do not read.
      {"7_1_Lobby_2019050110300.mp4", 7, 1, QDateTime()},
      {"7_1_Lobby_201905011030000.mp4", 7, 1, QDateTime()},
      {"7_1_Lobby_20190230103000.mp4", 7, 1, QDateTime()},
      {"7_1_Lobby_20190501246000.mp4", 7, 1, QDateTime()},
      {"7_1_Lobby_2019o501103000.mp4", 7, 1, QDateTime()},
      {"7_1_Lobby_.png", 7, 1, QDateTime()},
      {"7_1_Lobby_20190501103000_1.mp4", 7, 1, QDateTime()},
      {"", 0, -1, QDateTime()},
      // A time that a change to summer time skips in many zones still reads.
      {"7_1_Lobby_20260329023000.mp4", 7, 1, utc(2026, 3, 29, 2, 30, 0)},
  };
  for (const auto& c : cases) {
    const QVLocalFileName read = QVLocalFileName::read(QString::fromUtf8(c.name));
    EXPECT_EQ(read.channel, c.channel) << c.name;
    EXPECT_EQ(read.typeIndex, c.typeIndex) << c.name;
    EXPECT_EQ(read.time.isValid(), c.time.isValid()) << c.name;
    if (c.time.isValid()) { EXPECT_EQ(read.time, c.time) << c.name; }
  }
}

TEST(LocalFileNameReader, TheInformationTextNamesTypeTimeFolderAndFile) {
  qvtest::TempDir dir;
  const QString folder = QString::fromStdString(dir.file("V/Alarm Record/20190501"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const struct {
    const char* name;
    const char* type;
    const char* time;
  } cases[] = {
      {"7_6_Lobby_20190501235958.mp4", "Alarm Record", "2019-05-01 23:59:58"},
      {"7_11_Lobby_20190501235958.png", "Local Captrue", "2019-05-01 23:59:58"},
      {"7_12_Lobby_20190501235958.mp4", "UNKNOWN_TYPE", "2019-05-01 23:59:58"},
      {"7_6_Lobby_x.mp4", "Alarm Record", ""},
      {"single.mp4", "UNKNOWN_TYPE", ""},
  };
  for (const auto& c : cases) {
    const QString path = folder + '/' + QLatin1String(c.name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(FileSearch::getFileInfo(path),
              QStringList({QStringLiteral("Type:") + QLatin1String(c.type), QStringLiteral("Time:") + QLatin1String(c.time),
                           QStringLiteral("Path:") + folder, coreText(794) + QLatin1String(c.name),
                           QStringLiteral("Sharding:false")})
                  .join('\n'))
        << c.name;
  }
  EXPECT_EQ(FileSearch::getFileInfo(folder + "/missing_6_Lobby_20190501235958.mp4"), QString());
}
