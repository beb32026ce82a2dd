// One picture tile: its time and caption, where its caption and download
// button sit, the checks a device picture passes before it is decoded, and
// the download into "Download Capture" (written whole or not at all).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QRegularExpression>

#include "core/services/ServiceRegistry.h"
#include "playback/PlaybackTestSupport.h"
#include "playback/picture/DevicePicture.h"
#include "playback/picture/PictureTestSupport.h"
#include "playback/picture/QVPlayBackImageWidget.h"
#include "settings/QVAppSettings.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/SSToolButton.h"
#include "widgets/notices/Widget_Popup.h"

namespace {

class PictureTile : public pbtest::PlaybackTest {
 protected:
  // The notices must be registered before a tile downloads, so that its toast lands in the object
  // this fixture reads.
  void SetUp() override {
    ServiceRegistry::instance().install<Model_MsgHelper, QVNoticeApi>(notices);
  }
  void TearDown() override {
    ServiceRegistry::instance().remove<Model_MsgHelper>();
    pbtest::PlaybackTest::TearDown();
  }
  // The text of the toast shown last, empty when none shows.
  QString toastText() const {
    const Widget_Popup* toast = notices->currentToast();
    return toast ? toast->text() : QString();
  }

  // Shared with the registry, so toastText() reads the same object the tiles report to. Googletest
  // builds a new fixture for each test, so no toast carries over from one test to the next.
  std::shared_ptr<Model_MsgHelper> notices = std::make_shared<Model_MsgHelper>();
};

TEST_F(PictureTile, TimeAndCaption) {
  struct Case {
    int channel;
    QJsonArray time;
    const char* caption;
    const char* text;
  };
  // The time array is year less 2000, month, day, then hour, minute and second. Missing clock
  // fields mean midnight and elements after the sixth are ignored. An impossible date such as 30
  // February, an hour of 24 or an empty array gives no text, while the caption still shows the
  // channel plus one.
  const Case cases[] = {
      {0, {23, 5, 1, 12, 30, 5}, "[CH1]", "2023-05-01 12-30-05"},
      {7, {23, 5, 1}, "[CH8]", "2023-05-01 00-00-00"},
      {15, {24, 12, 31, 23, 59, 59, 99, 1}, "[CH16]", "2024-12-31 23-59-59"},
      {0, {23, 2, 30, 1, 1, 1}, "[CH1]", ""},
      {0, {23, 5, 1, 24, 0, 0}, "[CH1]", ""},
      {0, {}, "[CH1]", ""},
  };
  for (const Case& c : cases) {
    // Caption and time do not depend on the picture, so empty bytes will do.
    const QVPlayBackImageWidget tile(QByteArray(), c.channel, c.time);
    EXPECT_EQ(tile.captionText(), QLatin1String(c.caption));
    EXPECT_EQ(tile.timeText(), QLatin1String(c.text)) << c.text;
    // The label is found by its object name; renaming it makes this a null pointer.
    EXPECT_EQ(tile.findChild<QLabel*>(QStringLiteral("m_pLabCaption"))->text(), QLatin1String(c.caption));
  }
}

TEST_F(PictureTile, CaptionAndButtonSitOverThePicture) {
  const QVPlayBackImageWidget tile(pictest::pictureFile(pictest::testImage(Qt::darkGreen)), 0, {23, 5, 1});
  // The tile is not shown here, so size and positions must be set by its construction. The caption
  // is centred, (154 - 50) / 2 = 52, and the button ends at 104 + 48 = 152, two pixels short of
  // the right edge.
  EXPECT_EQ(tile.size(), QSize(154, 196));
  const QLabel* caption = tile.findChild<QLabel*>(QStringLiteral("m_pLabCaption"));
  EXPECT_EQ(caption->geometry(), QRect(52, 146, 50, 20));
  EXPECT_EQ(tile.downloadButton()->geometry(), QRect(104, 126, 48, 48));
  EXPECT_EQ(tile.styleSheet(), QLatin1String(QVPlayBackImageWidget::kNormalStyle));
}

TEST_F(PictureTile, SaveNamePattern) {
  const QDateTime time(QDate(2023, 5, 1), QTime(12, 30, 5));
  // The name is the picture's own time, then the given milliseconds, which keep two saves of one
  // picture apart. The extension brings its own dot.
  EXPECT_EQ(QVPlayBackImageWidget::saveFileName(QStringLiteral("/p/Download Capture"), time, 1700000000123,
                                                QStringLiteral(".jpg")),
            QStringLiteral("/p/Download Capture/2023_05_01_12_30_05_1700000000123.jpg"));
}

TEST_F(PictureTile, DownloadWritesTheSamePictureInTheCaptureFormat) {
  const QImage image = pictest::testImage(QColor(200, 40, 40), 80, 60);
  struct Case {
    int captureType;
    const char* extension;
    bool exact;  // lossless format
  };
  // The source file is a PNG each time, so any loss of colour comes from the format written.
  for (const Case& c : {Case{0, ".jpg", false}, Case{1, ".bmp", true}, Case{2, ".png", true}}) {
    SCOPED_TRACE(c.extension);
    // A new folder for each format, so the count of one file below is not disturbed by the round
    // before.
    pictest::ScopedCaptureFolder captures(c.captureType);
    QVPlayBackImageWidget tile(pictest::pictureFile(image), 0, {23, 5, 1, 12, 30, 5});
    // The two clock readings enclose the download, so the milliseconds in the file name must lie
    // between them.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    tile.DownLoadPic();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_EQ(QVPlayBackImageWidget::selected(), &tile) << "a download selects its tile";
    const QStringList files = captures.downloads();
    // The listing includes hidden files, so a temporary file left behind would make it two.
    ASSERT_EQ(files.size(), 1) << "one file and no temporary one left";
    EXPECT_EQ(tile.savedPath(), files[0]);
    EXPECT_EQ(toastText(), QDir::toNativeSeparators(files[0])) << "the toast names the file";
    // The backslash that ends the first part escapes the dot that begins the extension, giving
    // \.jpg rather than a dot that matches any character.
    const QRegularExpression name(QStringLiteral("^2023_05_01_12_30_05_(\\d+)\\") + QLatin1String(c.extension) +
                                  QLatin1Char('$'));
    const QRegularExpressionMatch match = name.match(QFileInfo(files[0]).fileName());
    ASSERT_TRUE(match.hasMatch()) << files[0].toStdString();
    EXPECT_GE(match.captured(1).toLongLong(), before);
    EXPECT_LE(match.captured(1).toLongLong(), after);
    QImageReader reader(files[0]);
    // Adding 1 skips the dot; Qt reports a JPG file as "jpeg".
    EXPECT_EQ(reader.format(), QByteArray(c.extension + 1) == "jpg" ? QByteArray("jpeg") : QByteArray(c.extension + 1));
    // Equality of QImages also looks at the pixel format, which depends on the file type read, so
    // both sides are brought to RGB32.
    const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), image.size());
    if (c.exact) {
      EXPECT_EQ(saved, image);
    } else {
      // The white patch covers 20 x 15 of the 80 x 60 picture, so the point (60, 40) lies in the
      // plain colour, away from the edges where JPEG blurs. The tolerance of 12 allows for its
      // rounding.
      const QRgb centre = saved.pixel(60, 40);
      EXPECT_NEAR(qRed(centre), 200, 12);
      EXPECT_NEAR(qGreen(centre), 40, 12);
    }
  }
}

TEST_F(PictureTile, DownloadFailsCleanly) {
  const QByteArray good = pictest::pictureFile(pictest::testImage(Qt::blue));
  {
    // No picture: nothing is written.
    pictest::ScopedCaptureFolder captures;
    QVPlayBackImageWidget tile(QByteArray("not a picture"), 0, {23, 5, 1});
    tile.DownLoadPic();
    EXPECT_TRUE(tile.savedPath().isEmpty());
    EXPECT_TRUE(captures.downloads().isEmpty());
    EXPECT_EQ(toastText(), QStringLiteral("T1223"));
  }
  {
    // The folder cannot be made: a file stands where it would be.
    pictest::ScopedCaptureFolder captures;
    // ScopedCaptureFolder names a folder it does not create, so it must be made before a file can
    // be put into it.
    ASSERT_TRUE(QDir().mkpath(captures.path()));
    QFile blocker(captures.path() + QStringLiteral("/Download Capture"));
    // Opening for writing creates the file, empty, which is why a size of 0 below means untouched.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVPlayBackImageWidget tile(good, 0, {23, 5, 1});
    tile.DownLoadPic();
    EXPECT_TRUE(tile.savedPath().isEmpty());
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0) << "the file in the way is left as it was";
    EXPECT_EQ(toastText(), QStringLiteral("T1223"));
  }
  {
    // No capture folder set: nothing is written beside the program.
    pictest::ScopedCaptureFolder captures;
    // Overwrites the path the scope object has just set; its destructor still restores the value
    // from before the test.
    QVAppSettingItemBase::settings()->setValue(QVAppSettings::instance()->picturePath.key(), QString());
    QVPlayBackImageWidget tile(good, 0, {23, 5, 1});
    tile.DownLoadPic();
    EXPECT_TRUE(tile.savedPath().isEmpty());
    // A relative name is looked up in the working directory, where a path built from an empty
    // setting could end up.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("Download Capture")));
    EXPECT_EQ(toastText(), QStringLiteral("T1223"));
  }
}

// The headers of a BMP file of the size, with no pixels behind them: what a
// reader sees before it decodes.
QByteArray bmpHeader(qint32 width, qint32 height) {
  // A BMP starts with a file header of 14 bytes and an info header of 40. Fields not set below
  // stay 0, which for the compression means plain pixels.
  QByteArray bmp(54, '\0');
  // Writes the lowest byte first, as BMP requires: 100000 is 0x186A0 and becomes A0 86 01 00.
  const auto put = [&bmp](int at, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, 54, 4);   // file size as given by the header alone
  put(10, 54, 4);  // pixels start
  put(14, 40, 4);  // info header size
  put(18, quint32(width), 4);
  put(22, quint32(height), 4);
  put(26, 1, 2);   // planes
  put(28, 24, 2);  // bits per pixel
  return bmp;
}

TEST_F(PictureTile, PictureDimensionsAreCappedBeforeDecoding) {
  struct Case {
    int width, height;
    bool accepted;
  };
  // Two limits apply. A side may be 8192 but not 8193, in either direction. The area is limited as
  // well: 6000 x 6000, 36 million pixels, passes, while 7000 x 7000, 49 million, fails although
  // both sides are within the first limit.
  for (const Case& c : {Case{8192, 10, true}, Case{8193, 10, false}, Case{10, 8193, false}, Case{6000, 6000, true},
                        Case{7000, 7000, false}, Case{100000, 100000, false}}) {
    // The accepted sizes have no pixel data behind them, so the answer must come from the header
    // alone.
    EXPECT_EQ(DevicePicture::isAcceptablePicture(bmpHeader(c.width, c.height)), c.accepted)
        << c.width << " x " << c.height;
  }
}

TEST_F(PictureTile, DevicePictureIsCheckedBeforeDecoding) {
  const QByteArray png = pictest::pictureFile(pictest::testImage(Qt::green));
  const QByteArray jpg = pictest::pictureFile(pictest::testImage(Qt::green), "JPG");
  struct Case {
    const char* name;
    QJsonValue image;
    bool accepted;
  };
  // Refusals come at different stages: a value that is no text, a text too long or not Base64,
  // bytes that are no picture, and a header with too large a size. The first 20 bytes of a PNG are
  // its signature (8), the length and type of the first chunk (8) and the width (4), so the cut
  // falls before the height.
  const Case cases[] = {
      {"PNG", QString::fromLatin1(png.toBase64()), true},
      {"JPEG", QString::fromLatin1(jpg.toBase64()), true},
      {"not Base64", QStringLiteral("@@@@not base64@@@@"), false},
      {"Base64 of no picture", QString::fromLatin1(QByteArray(300, 'x').toBase64()), false},
      {"a picture cut short", QString::fromLatin1(png.left(20).toBase64()), false},
      {"huge dimensions", QString::fromLatin1(bmpHeader(100000, 100000).toBase64()), false},
      {"empty", QString(), false},
      {"a number", 5, false},
      {"text beyond the cap", QString(DevicePicture::kMaxBase64Chars + 4, QLatin1Char('A')), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = DevicePicture::decodeImage(c.image);
    // Empty bytes are the sign of a refusal; no separate error is returned.
    EXPECT_EQ(!bytes.isEmpty(), c.accepted);
    if (c.accepted) {
      // An accepted picture must also decode in full, not just pass the header check.
      EXPECT_FALSE(QImage::fromData(bytes).isNull());
    }
  }
}

}  // namespace
