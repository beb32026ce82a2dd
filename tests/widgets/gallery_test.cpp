// The gallery offscreen: with the pseudo language every text it shows came
// from the text table (and the check finds one that did not), every widget
// class of src/widgets is in it, and every skin picture it asks for exists.
// Its offscreen picture is kept beside the journey's screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "GalleryWindow.h"
#include "app/CXmlLanguage.h"
#include "app/QVAppLookups.h"
#include "app/ResFun.h"
#include "widgets/HomeToolButton.h"
#include "widgets/SSPushButton.h"
#include "widgets/SSRadioButton.h"
#include "widgets/SSToolButton.h"
#include "widgets/WaitingDialog.h"
#include "widgets/barcode/QBarcode.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/cpu/Widget_Cpu.h"
#include "widgets/datetime/QvDateTimeEdit.h"
#include "widgets/datetime/QvDateTimeEditPopup.h"
#include "widgets/flow/QVFlowlayout.h"
#include "widgets/video/Widget_Record_color.h"
#include "widgets/video/Widget_Video.h"
#include "widgets/volume/QvVolumeWidget.h"

namespace {

class Gallery : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitXmlLanguage(QStringLiteral(QV_LANGUAGE_DIR "/PSEUDO.xml"));
    installTextAndSkinLookups();
    QFile sheet(ResFun::GetResUrlByName(QStringLiteral("Quorvane_gray1"), 2, true));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  }
  static void TearDownTestSuite() {
    qApp->setStyleSheet(QString());
    UnInitXmlLanguage();
  }
};

TEST_F(Gallery, EveryTextComesFromTheTable) {
  GalleryWindow window;
  window.resize(1900, 1040);
  EXPECT_EQ(window.unmarkedTexts(), QStringList());
  // A text that bypassed the table shows up.
  auto* stray = new QLabel(QStringLiteral("Not from the table"), &window);
  stray->setObjectName(QStringLiteral("stray"));
  EXPECT_EQ(window.unmarkedTexts(), QStringList{QStringLiteral("stray: Not from the table")});
  delete stray;

  QDir().mkpath(QStringLiteral(QV_ARTIFACTS_DIR "/gallery"));
  EXPECT_TRUE(window.grab().save(QStringLiteral(QV_ARTIFACTS_DIR "/gallery/offscreen.png")));
}

TEST_F(Gallery, ShowsEveryWidgetInItsSkin) {
  GalleryWindow window;
  const auto tools = window.findChildren<SSToolButton*>();
  // SSPushButton has no meta-object of its own: told apart by its C++ type.
  QList<SSPushButton*> pushes;
  for (QPushButton* button : window.findChildren<QPushButton*>())
    if (auto* skinned = dynamic_cast<SSPushButton*>(button)) pushes.append(skinned);
  EXPECT_GE(tools.size(), 20);
  EXPECT_EQ(pushes.size(), 8);
  EXPECT_EQ(window.findChildren<SSRadioButton*>().size(), 3);
  EXPECT_EQ(window.findChildren<HomeToolButton*>().size(), 13);
  EXPECT_EQ(window.findChildren<WaitingDialog*>().size(), 1);
  for (const SSToolButton* button : tools) {
    EXPECT_TRUE(QFile::exists(button->imagePath())) << button->imagePath().toStdString();
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral(":hover{border-image"))) << button->objectName().toStdString();
  }
  for (const SSPushButton* button : pushes) EXPECT_TRUE(QFile::exists(button->imagePath()));
  for (const HomeToolButton* tile : window.findChildren<HomeToolButton*>()) EXPECT_EQ(tile->size(), QSize(116, 116));
}

TEST_F(Gallery, ShowsTheCalendarAndTheSmallWidgets) {
  GalleryWindow window;
  // The calendar on its own and inside the date-time editor's popup.
  EXPECT_EQ(window.findChildren<QvCalendar*>().size(), 2);
  EXPECT_EQ(window.findChildren<QvDateTimeEdit*>().size(), 1);
  EXPECT_EQ(window.findChildren<QvDateTimeEditPopup*>().size(), 1);
  EXPECT_EQ(window.findChildren<Widget_Cpu*>().size(), 1);
  ASSERT_EQ(window.findChildren<QBarcode*>().size(), 1);
  EXPECT_FALSE(window.findChildren<QBarcode*>().first()->symbol().isNull());
  EXPECT_EQ(window.findChildren<Widget_Video*>().size(), 1);
  EXPECT_EQ(window.findChildren<Widget_Record_color*>().size(), 4);
  EXPECT_EQ(window.findChildren<QvVolumeWidget*>().size(), 1);
  int flows = 0;
  for (const QWidget* widget : window.findChildren<QWidget*>())
    if (dynamic_cast<QVFlowlayout*>(widget->layout())) ++flows;
  EXPECT_EQ(flows, 1);
}

}  // namespace
