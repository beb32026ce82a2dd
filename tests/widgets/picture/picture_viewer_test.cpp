// The picture viewer: a picture fitted to 800 wide or 550 high, the
// extension read in any letter case, a file that is no picture taken out of
// the box, one entry per viewer, and the file dialog opening beside the
// picture shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "core/standins/PageTestHome.h"
#include "support/TempDir.h"
#include "widgets/controls/QvFileComboBox.h"
#include "widgets/picture/Widget_Menu_OpenPicture.h"

namespace {

// Each test writes solid blue pictures into its own temporary folder, hands their paths to a
// viewer through openNewPicture, and then reads two results back: the size of the pixmap on the
// picture label and the entries of the file box.
class PictureViewer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qvtest::preparePageTests(); }
  // Saving does not create folders, so a name with a folder in it needs that folder made first. A
  // failed save is reported, but the path is returned all the same.
  QString picture(const char* name, QSize size) {
    const QString path = QString::fromStdString(dir.file(name));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const char* format = QString::fromLatin1(name).endsWith(QLatin1String(".JPG")) ? "JPG" : nullptr;
    EXPECT_TRUE(image.save(path, format)) << name;
    return path;
  }
  // No pixmap becomes a default QSize, which is invalid, so isValid() tells whether anything is
  // shown.
  static QSize shown(const Widget_Menu_OpenPicture& viewer) {
    const QPixmap pixmap = viewer.pictureLabel()->pixmap(Qt::ReturnByValue);
    return pixmap.isNull() ? QSize() : pixmap.size();
  }

  qvtest::TempDir dir;
};

TEST_F(PictureViewer, PicturesFitTheArea) {
  const struct {
    const char* name;
    QSize size;
    // The smaller of 800 / width and 550 / height sets the scale, and small pictures grow: 320 x
    // 240 gives min(2.5, 2.29), so 733 x 550.
    QSize expected;
  } cases[] = {
      {"wide.png", {1920, 1080}, {800, 450}},
      {"tall.bmp", {1080, 1920}, {309, 550}},  // 800 wide would be 1422 high
      {"small.png", {320, 240}, {733, 550}},    // 800 wide would be 600 high
      {"snap.JPG", {640, 360}, {800, 450}},     // the extension in capitals
  };
  for (const auto& c : cases) {
    // A new viewer for each case, so the count of 1 owes nothing to earlier pictures.
    Widget_Menu_OpenPicture viewer;
    viewer.openNewPicture(picture(c.name, c.size));
    EXPECT_EQ(shown(viewer), c.expected) << c.name;
    EXPECT_EQ(viewer.fileBox()->count(), 1) << c.name;
  }
}

TEST_F(PictureViewer, FilesThatShowNothing) {
  // Neither file is ever written, so the name alone decides: notes.txt leaves the box, gone.png
  // stays.
  const QString notes = QString::fromStdString(dir.file("notes.txt"));
  const QString missing = QString::fromStdString(dir.file("gone.png"));
  Widget_Menu_OpenPicture viewer;
  viewer.openNewPicture(picture("first.png", {400, 300}));
  ASSERT_TRUE(shown(viewer).isValid());
  viewer.openNewPicture(notes);
  EXPECT_EQ(viewer.fileBox()->count(), 0) << "a file that is no picture leaves the box";
  EXPECT_FALSE(shown(viewer).isValid()) << "and blanks the picture";

  Widget_Menu_OpenPicture other;
  other.openNewPicture(missing);
  EXPECT_EQ(other.fileBox()->count(), 1) << "a picture name stays even when its file is missing";
  EXPECT_FALSE(shown(other).isValid());
}

TEST_F(PictureViewer, OneEntryTheNewestAndTheDialogBesideIt) {
  QDir().mkpath(QString::fromStdString(dir.file("day")));
  const QString first = picture("first.png", {400, 300});
  const QString second = picture("day/second.png", {200, 100});
  Widget_Menu_OpenPicture viewer;
  viewer.openNewPicture(first);
  viewer.openNewPicture(second);
  ASSERT_EQ(viewer.fileBox()->count(), 1);
  EXPECT_EQ(viewer.fileBox()->currentText(), second);
  // 200 x 100 grows by min(4, 5.5), so by 4.
  EXPECT_EQ(shown(viewer), QSize(800, 400));
  EXPECT_EQ(viewer.fileBox()->currentDir(), QString::fromStdString(dir.file("day")));
}

}  // namespace
