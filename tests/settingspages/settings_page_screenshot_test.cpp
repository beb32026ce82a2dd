// Pictures of the settings page in the application's style sheet, kept under
// <build>/artifacts/settings_page: the general and file tabs of account mode
// and the file tab of device-login mode. The skinned Save button proves the
// style sheet reached the page.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>

#include "app/lookups/ResFun.h"
#include "core/services/Model_ServiceLocator.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "settingspages/SettingsPagesTestHome.h"
#include "settingspages/Widget_Config.h"
#include "settingspages/Widget_Config_File.h"
#include "ui_Widget_Config.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// Renders the whole settings page with the application's style sheet and saves one picture for
// each tab in both login modes. SetUp loads the sheet into the application and makes the output
// folder; the test then builds a page per mode, and shoot() selects a tab, grabs it and writes the
// file. A pixel of the Save button is compared with the skin's colour, so a sheet that did not
// apply fails the test instead of leaving plain pictures.
class SettingsPageScreenshot : public SettingsPagesTest {
 protected:
  void SetUp() override {
    SettingsPagesTest::SetUp();
    QFile sheet(ResFun::GetResUrlByName(QStringLiteral("Quorvane_gray1"), 2, true));
    // A fatal failure here skips the test body, but TearDown() still runs.
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly)) << sheet.fileName().toStdString();
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    ASSERT_TRUE(QDir().mkpath(folder()));
  }
  void TearDown() override {
    // The sheet belongs to the application and not to the page, so it would carry over into later
    // tests of the same process.
    qApp->setStyleSheet(QString());
    SettingsPagesTest::TearDown();
  }
  static QString folder() { return QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/settings_page")); }

  // Shows the tab and keeps its picture; returns it.
  QImage shoot(Widget_Config& page, int tab, const QString& name) {
    page.form()->tabWidget->setCurrentIndex(tab);
    page.resize(page.size());
    // Lets pending layout and style events run before the grab.
    QApplication::processEvents();
    const QImage picture = page.grab().toImage();
    EXPECT_TRUE(picture.save(folder() + QLatin1Char('/') + name));
    return picture;
  }
};

TEST_F(SettingsPageScreenshot, BothModesInTheSkin) {
  // Mask 0x107 holds bits 0, 1, 2 and 8, so the language box offers four entries.
  store({{"function-customize/LanguageMask", 0x107}, {"file/video", "/home/operator/Quorvane/video"},
         {"file/picture", "/home/operator/Quorvane/picture"}});
  QVAppSettings::instance()->setEdition(QVEditionFlag::showDefaultStreamChoice, true);
  QVAppSettings::instance()->setEdition(QVEditionFlag::showAutoConnectOption, true);
  for (int loginType : {0, 1}) {
    QVSessionState::setLoginType(loginType);
    Widget_Config page;
    page.show();
    const QList<int> tabs = loginType ? QList<int>{0} : QList<int>{0, 1};
    for (int tab : tabs) {
      // The file tab is at index 1 in account mode but at 0 in device-login mode, so it is
      // recognised by its widget.
      const bool fileTab = page.form()->tabWidget->widget(tab) == page.filePage();
      const QString name =
          QStringLiteral("%1_%2.png").arg(loginType ? "device" : "account").arg(fileTab ? "file" : "general");
      const QImage picture = shoot(page, tab, name);
      ASSERT_FALSE(picture.isNull());
      QPushButton* save = page.form()->configsaveButton;
      const QPoint inside = save->mapTo(&page, QPoint(4, save->height() / 2));
      // The grabbed image is measured in device pixels: at a ratio of 2 the page point (14, 20) is
      // pixel (28, 40).
      EXPECT_EQ(picture.pixelColor(inside * picture.devicePixelRatio()), QColor(0x3b, 0x92, 0xc9)) << name.toStdString();
    }
  }
}

}  // namespace
}  // namespace qvtest
