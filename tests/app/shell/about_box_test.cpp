// The about box: the program's name from the executable path, the version
// from the customization keys as start-up hands them to the settings, the
// support line of the editions that have one, the picture and its override
// in the "skin" folder, and a screenshot in its dialog frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "app/lookups/CXmlLanguage.h"
#include "app/home/HomeTestEnvironment.h"
#include "app/lookups/ResFun.h"
#include "app/shell/Widget_About.h"
#include "settings/QVAppSettings.h"
#include "settings/QVCustomizeKeys.h"
#include "support/TempDir.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// The static programName is tested as a plain table, without a widget or the fixture. Tracing the
// third row: cutting at the last "/" leaves "a.exe.b.exe", and dropping both ".exe" leaves "a.b".
TEST(AboutBoxName, FromTheExecutablePath) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/qv/qvclient", "qvclient"},
      {"/opt/qv/Quorvane.exe", "Quorvane"},
      {"/opt/qv/a.exe.b.exe", "a.b"},         // every ".exe", wherever it is
      {"/opt/qv/Prog.EXE", "Prog.EXE"},       // case-sensitive
      {"/opt/qv.exe/prog", "prog"},           // the folder does not count
      {"prog.exe", "prog"},                   // no "/" at all
  };
  for (const auto& [path, name] : cases)
    EXPECT_EQ(Widget_About::programName(QString::fromLatin1(path)), QString::fromLatin1(name)) << path;
}

class AboutBoxTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite builds a widget.
  static void SetUpTestSuite() { installHomeTestEnvironment(); }
  void SetUp() override {
    // Start-up hands the version of the customization file to the settings;
    // a file without the key gives the default.
    TempDir dir;
    // The file is needed only until readCustomizeKeys returns; what SetUp uses afterwards comes
    // from the returned keys.
    const QString ini = QString::fromStdString((dir.path() / "customize.ini").string());
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // There is a company name but no version key, so the 1.0.0 expected in the first test can only
    // be the default.
    file.write("[function-customize]\ncompany_name=quorvane\n");
    // Closing flushes the buffered text; readCustomizeKeys opens the file by its path and could
    // otherwise find it empty.
    file.close();
    const QVCustomizeKeys keys = readCustomizeKeys(ini);
    settings()->InitCampany(keys.companyName, keys.version, keys.alarmSound, keys.completeVersion);
  }
  // The settings are one object for the whole process, so an edition flag left on would change the
  // box in later tests. The version is not put back here, because SetUp hands it over again before
  // each test.
  void TearDown() override {
    settings()->m_supportLineEdition = false;
    settings()->m_fixedProductNameEdition = false;
  }
  static QVAppSettings* settings() { return QVAppSettings::instance(); }
  // The name must be the object name given inside the widget. findChild returns null for an
  // unknown name, and the tests use the result at once.
  static QLabel* label(const Widget_About& about, const char* name) {
    return about.findChild<QLabel*>(QString::fromLatin1(name));
  }
};

TEST_F(AboutBoxTest, StandardEditionShowsNameAndVersion) {
  Widget_About about;
  EXPECT_EQ(about.objectName(), QStringLiteral("Mydialogwidget"));
  EXPECT_EQ(label(about, "label_nameCaption")->text(), LoadStringFromID(761));
  EXPECT_EQ(label(about, "label_versionCaption")->text(), LoadStringFromID(906));
  EXPECT_EQ(label(about, "label_contactCaption")->text(), LoadStringFromID(907));
  // The captions are compared with the same lookup the box is expected to use, so two empty
  // strings would match as well. This rules that out for the version caption.
  EXPECT_FALSE(LoadStringFromID(906).isEmpty());
  EXPECT_EQ(label(about, "label_version")->text(), QStringLiteral(":  1.0.0"));
  EXPECT_EQ(label(about, "label_name")->text(), QStringLiteral(":  ") + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  // The box is never shown here, so isVisible would be false for every label; isHidden tells
  // whether the label itself was hidden.
  EXPECT_TRUE(label(about, "label_contactCaption")->isHidden());
  EXPECT_TRUE(label(about, "label_contact")->isHidden());
  EXPECT_EQ(label(about, "label_pic")->size(), QSize(48, 48));
  const QPixmap picture = label(about, "label_pic")->pixmap(Qt::ReturnByValue);
  ASSERT_FALSE(picture.isNull());
  const QImage builtIn(ResFun::GetPngResUrlByName(QStringLiteral("app"), true));
  ASSERT_FALSE(builtIn.isNull());
  // QImage equality also compares the pixel format, so both sides are converted to the same one
  // first.
  EXPECT_EQ(picture.toImage().convertToFormat(QImage::Format_ARGB32), builtIn.convertToFormat(QImage::Format_ARGB32))
      << "the built-in picture";
}

TEST_F(AboutBoxTest, EditionsWithProductNameAndSupportLine) {
  // The settings have to be in place before the box is built: the labels are read right after
  // construction, with no refresh between.
  settings()->m_version = QStringLiteral("2.3.4");
  settings()->m_fixedProductNameEdition = true;
  settings()->m_fixedProductName = QStringLiteral("Partner VMS");
  settings()->m_supportLineEdition = true;
  settings()->m_supportEmail = QStringLiteral("support@example.com");
  Widget_About about;
  EXPECT_EQ(label(about, "label_name")->text(), QStringLiteral(":  Partner VMS"));
  EXPECT_EQ(label(about, "label_version")->text(), QStringLiteral(":  2.3.4"));
  EXPECT_FALSE(label(about, "label_contact")->isHidden());
  EXPECT_EQ(label(about, "label_contact")->text(), QStringLiteral(":  support@example.com"));
}

TEST_F(AboutBoxTest, PictureFromTheSkinFolderBesideTheProgram) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/skin");
  const QString path = folder + QStringLiteral("/app.png");
  // The test writes into the real program folder and deletes the file at the end, so it stops here
  // rather than overwrite and remove a picture it did not make.
  ASSERT_FALSE(QFile::exists(path)) << "left over from another run";
  ASSERT_TRUE(QDir().mkpath(folder));
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(path));
  // The image is copied out of the box so that the checks can wait until the file is removed; a
  // failed check then leaves nothing behind for the next run. A missing picture leaves this null,
  // and the size check fails.
  QImage shown;
  {
    Widget_About about;
    const QPixmap picture = label(about, "label_pic")->pixmap(Qt::ReturnByValue);
    if (!picture.isNull()) shown = picture.toImage();
  }
  QFile::remove(path);
  QDir().rmdir(folder);  // only when nothing else is in it
  // The label is 48 x 48, so a size of 8 x 8 also shows that the picture is kept unscaled.
  EXPECT_EQ(shown.size(), QSize(8, 8));
  EXPECT_EQ(shown.pixelColor(4, 4), QColor(Qt::red));
}

TEST_F(AboutBoxTest, ScreenshotInItsDialogFrame) {
  QFile sheetFile(ResFun::GetResUrlByName(QStringLiteral("Quorvane_gray1"), 2, true));
  ASSERT_TRUE(sheetFile.open(QIODevice::ReadOnly));
  // The style sheet applies to the whole application, so it is cleared at the end, after the inner
  // block has destroyed the dialog.
  qApp->setStyleSheet(QString::fromUtf8(sheetFile.readAll()));
  {
    Dialog_Base dialog(new Widget_About(), QStringLiteral("About"), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = dialog.grab().toImage();
    // QImage::save does not create folders, so the target has to exist first.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/home"))));
    EXPECT_TRUE(shot.save(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/home/about_box.png"))));
    EXPECT_GE(shot.width(), 281);
  }
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace qvtest
