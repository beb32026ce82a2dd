// The gallery offscreen: with the pseudo language every text it shows came
// from the text table (and the check finds one that did not), every widget
// class of src/widgets is in it, and every skin picture it asks for exists.
// Its offscreen picture is kept beside the journey's screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "GalleryWindow.h"
#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/QVAppLookups.h"
#include "app/lookups/ResFun.h"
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
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "widgets/flow/QVFlowlayout.h"
#include "face/widgets/AlarmGrpWidget.h"
#include "face/widgets/CreatChkBoxForDevWidget.h"
#include "face/widgets/FacePlayMarkPicWidget.h"
#include "face/widgets/QVComparePicWidget.h"
#include "face/widgets/QVFaceImageWidget.h"
#include "face/widgets/QVFacePlaybackWidget.h"
#include "face/widgets/QVSearchPicWidget.h"
#include "face/widgets/SelChannelWidget.h"
#include "widgets/paging/Widget_FileSearch_Paging.h"
#include "widgets/picture/QVFacePicWidget.h"
#include "widgets/picture/Widget_Menu_OpenPicture.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"
#include "widgets/video/Widget_Record_color.h"
#include "widgets/video/Widget_Video.h"
#include "widgets/volume/QvVolumeWidget.h"
#include "widgets/controls/QVSwitchControl.h"
#include "widgets/controls/QVWidgetActionWidget.h"
#include "widgets/controls/QvFileComboBox.h"
#include "widgets/controls/Widget_Video_Controlbar.h"
#include "widgets/controls/Widget_Video_Controlbar_Menu.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/notices/Widget_Popup.h"
#include "widgets/views/QVCheckHeaderView.h"
#include "widgets/views/QVCheckTableView.h"
#include "widgets/views/QvTableView.h"
#include "widgets/views/QvTreeView.h"
#include "widgets/views/Widget_SearchBox.h"
#include "support/BuildPaths.h"

namespace {

// Loads the pseudo language, the lookups and the skin's style sheet once for the whole suite. Each
// test then builds a GalleryWindow of its own, so no widget state passes from one test to the
// next.
class Gallery : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitXmlLanguage(QString::fromStdString(qvtest::BuildFile("QV_LANGUAGE_DIR", "/PSEUDO.xml")));
    installTextAndSkinLookups();
    QFile sheet(ResFun::GetResUrlByName(QStringLiteral("Quorvane_gray1"), 2, true));
    // A fatal assertion is allowed here because the function returns void. On failure it leaves at
    // once, before any style sheet is set.
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  }
  static void TearDownTestSuite() {
    // The style sheet belongs to the application object, which outlives the suite, so without this
    // it would stay on for suites that run later in the same program.
    qApp->setStyleSheet(QString());
    UnInitXmlLanguage();
  }
};

TEST_F(Gallery, EveryTextComesFromTheTable) {
  GalleryWindow window;
  window.resize(1900, 1040);
  window.show();  // the control bar places its buttons when it shows
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Compares whole lists instead of testing for emptiness, so a failure prints the name and text
  // of each widget at fault.
  EXPECT_EQ(window.unmarkedTexts(), QStringList());
  // A text that bypassed the table shows up.
  auto* stray = new QLabel(QStringLiteral("Not from the table"), &window);
  stray->setObjectName(QStringLiteral("stray"));
  stray->show();  // a child made after its window showed
  // The label is a direct child of the window, outside the page stack, so it is checked whichever
  // page is current. The one expected entry also shows that nothing else was picked up.
  EXPECT_EQ(window.unmarkedTexts(), QStringList{QStringLiteral("stray: Not from the table")});
  // Removed before the pictures are taken, so that it does not appear in them. Deleting a child
  // also takes it off its parent, so the window does not delete it again.
  delete stray;

  // Creates missing parent folders too and succeeds when the folder exists. Saving does not create
  // folders, so this has to come first.
  QDir().mkpath(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/gallery")));
  for (int page = 0; page < window.pageCount(); ++page) {
    window.showPage(page);
    // The first page keeps the plain name and the others count from 2, so four pages give
    // offscreen, offscreen-2, offscreen-3 and offscreen-4.
    const QString name = page == 0 ? QStringLiteral("offscreen") : QStringLiteral("offscreen-%1").arg(page + 1);
    EXPECT_TRUE(
        window.grab().save(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/gallery/%1.png")).arg(name)));
  }
}

// The window is built but not shown. That is enough here, because the constructor makes all pages
// and findChildren() also returns hidden widgets.
TEST_F(Gallery, ShowsEveryWidgetInItsSkin) {
  GalleryWindow window;
  const auto tools = window.findChildren<SSToolButton*>();
  // SSPushButton has no meta-object of its own: told apart by its C++ type.
  QList<SSPushButton*> pushes;
  for (QPushButton* button : window.findChildren<QPushButton*>())
    if (auto* skinned = dynamic_cast<SSPushButton*>(button)) pushes.append(skinned);
  // A lower bound, so that sections may add tool buttons of their own. The first page and the
  // title bar alone give 29 + 4 = 33.
  EXPECT_GE(tools.size(), 20);
  // Two pictures in four states. The plain buttons of the style-sheet row fail the cast above and
  // do not count.
  EXPECT_EQ(pushes.size(), 8);
  // Three in the radio section, four as the fisheye panel's mounts.
  EXPECT_EQ(window.findChildren<SSRadioButton*>().size(), 3 + 4);
  // Six tiles in the first group and seven in the second.
  EXPECT_EQ(window.findChildren<HomeToolButton*>().size(), 13);
  EXPECT_EQ(window.findChildren<WaitingDialog*>().size(), 1);
  EXPECT_EQ(window.findChildren<Dialog_Base*>().size(), 1);
  EXPECT_EQ(window.findChildren<Widget_ConfirmBox*>().size(), 1);
  EXPECT_GE(window.findChildren<Dialog_TitleBar*>().size(), 4 + 1 + 2) << "four styles, the frame's, the toasts'";
  EXPECT_EQ(window.findChildren<Widget_Popup*>().size(), 2);
  EXPECT_EQ(window.findChildren<QvTreeView*>().size(), 1);
  EXPECT_EQ(window.findChildren<QvTableView*>().size(), 1);
  EXPECT_EQ(window.findChildren<QVCheckTableView*>().size(), 1);
  EXPECT_EQ(window.findChildren<QVCheckHeaderView*>().size(), 1);
  EXPECT_EQ(window.findChildren<Widget_SearchBox*>().size(), 1);
  EXPECT_EQ(window.findChildren<QVSwitchControl*>().size(), 2);
  EXPECT_EQ(window.findChildren<QVWidgetActionWidget*>().size(), 2);
  EXPECT_EQ(window.findChildren<Widget_Video_Controlbar*>().size(), 1);
  EXPECT_GE(window.findChildren<Widget_Video_Controlbar_Menu*>().size(), 2) << "the bar's own and the one shown";
  EXPECT_EQ(window.findChildren<QvFileComboBox*>().size(), 2) << "its own and the picture viewer's";
  // Covers the tool buttons of all sections, not only those of the first page, so a picture
  // missing from the skin is found wherever it is used.
  for (const SSToolButton* button : tools) {
    EXPECT_TRUE(QFile::exists(button->imagePath())) << button->imagePath().toStdString();
    // Looks for this exact spelling, without spaces, so a change in how the button writes its
    // style sheet has to be matched here.
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral(":hover{border-image"))) << button->objectName().toStdString();
  }
  for (const SSPushButton* button : pushes) EXPECT_TRUE(QFile::exists(button->imagePath()));
  // With the window not shown, the tile has to have this size by itself, before its grid lays it
  // out.
  for (const HomeToolButton* tile : window.findChildren<HomeToolButton*>()) EXPECT_EQ(tile->size(), QSize(116, 116));
}

TEST_F(Gallery, ShowsTheCalendarAndTheSmallWidgets) {
  GalleryWindow window;
  // The calendar on its own and inside the date-time editor's popup.
  EXPECT_EQ(window.findChildren<QvCalendar*>().size(), 2);
  EXPECT_EQ(window.findChildren<QvDateTimeEdit*>().size(), 1);
  EXPECT_EQ(window.findChildren<QvDateTimeEditPopup*>().size(), 1);
  EXPECT_EQ(window.findChildren<Widget_Cpu*>().size(), 1);
  // Fatal, because the next line takes the first element and the list must not be empty there.
  ASSERT_EQ(window.findChildren<QBarcode*>().size(), 1);
  EXPECT_FALSE(window.findChildren<QBarcode*>().first()->symbol().isNull());
  // The face page's player and grids have their own video area and flows.
  const QWidget* face = window.findChild<QWidget*>(QStringLiteral("g_face_section"));
  ASSERT_NE(face, nullptr);
  int videos = 0;
  // Adds 1 for each video area outside the face section and 0 for each one inside it.
  for (const Widget_Video* video : window.findChildren<Widget_Video*>()) videos += face->isAncestorOf(video) ? 0 : 1;
  EXPECT_EQ(videos, 1);
  EXPECT_EQ(window.findChildren<Widget_Record_color*>().size(), 4);
  EXPECT_EQ(window.findChildren<QvVolumeWidget*>().size(), 1);
  int flows = 0;
  for (const QWidget* widget : window.findChildren<QWidget*>())
    if (dynamic_cast<QVFlowlayout*>(widget->layout()) && !face->isAncestorOf(widget)) ++flows;
  EXPECT_EQ(flows, 1);
}

TEST_F(Gallery, ShowsThePanelsSeveralPagesShare) {
  GalleryWindow window;
  const auto menus = window.findChildren<QVVideoScreenLayoutMenu*>();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_FALSE(menus.first()->windowFlags().testFlag(Qt::Popup)) << "embedded in its page";
  const auto fisheye = window.findChildren<QVFisheyeModeWidget*>();
  ASSERT_EQ(fisheye.size(), 1);
  // These four are part of the seven that the skin test counts over the whole window.
  EXPECT_EQ(fisheye.first()->findChildren<SSRadioButton*>().size(), 4);
  const QWidget* shared = window.findChild<QWidget*>(QStringLiteral("g_shared_section"));
  ASSERT_NE(shared, nullptr);
  // Searches under the shared section only, so picture areas elsewhere in the window do not change
  // the count.
  const auto pictures = shared->findChildren<QVFacePicWidget*>();
  ASSERT_EQ(pictures.size(), 2);
  int withPicture = 0;
  for (const QVFacePicWidget* picture : pictures) withPicture += picture->hasImage() ? 1 : 0;
  // With two picture areas in the section, a sum of 1 means one has a picture and the other is
  // empty.
  EXPECT_EQ(withPicture, 1);
  const auto selectors = window.findChildren<Widget_FileSearch_Paging*>();
  ASSERT_EQ(selectors.size(), 1);
  EXPECT_EQ(selectors.first()->pageCount(), 3);
  const auto viewers = window.findChildren<Widget_Menu_OpenPicture*>();
  ASSERT_EQ(viewers.size(), 1);
  // Returns the pixmap by value, and a null one if the label has none, so it is checked before its
  // height is read.
  const QPixmap shown = viewers.first()->pictureLabel()->pixmap(Qt::ReturnByValue);
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.height(), Widget_Menu_OpenPicture::kShownHeight);
  // Has to change together with the tabs and pages made in the GalleryWindow constructor.
  EXPECT_EQ(window.pageCount(), 4);
}

TEST_F(Gallery, ShowsTheFaceWidgets) {
  GalleryWindow window;
  // Searches by both type and name, so a widget of another class under this name gives null as
  // well.
  const auto* results = window.findChild<QVSearchPicWidget*>(QStringLiteral("g_face_results"));
  ASSERT_NE(results, nullptr);
  // Also keeps the loop below from passing unnoticed over an empty list of tiles.
  EXPECT_EQ(results->count(), 4);
  for (const QVFaceImageWidget* tile : results->tiles()) EXPECT_TRUE(tile->picWidget()->hasImage());
  const auto* compare = window.findChild<QVComparePicWidget*>(QStringLiteral("g_face_compare"));
  ASSERT_NE(compare, nullptr);
  QList<QJsonObject> ticked;
  // Fills the list passed in, which starts empty, so its size afterwards is the number of entries
  // this call added.
  compare->getSelPic(ticked, true);
  EXPECT_EQ(ticked.size(), 1);
  const auto* boxes = window.findChild<CreatChkBoxForDevWidget*>(QStringLiteral("g_face_channel_boxes"));
  ASSERT_NE(boxes, nullptr);
  EXPECT_EQ(boxes->channelBoxes().size(), 8);
  // The partial state stands for a mixed choice: some of the eight channel boxes are ticked, but
  // not all.
  EXPECT_EQ(boxes->selectAll()->checkState(), Qt::PartiallyChecked);
  const auto* player = window.findChild<QVFacePlaybackWidget*>(QStringLiteral("g_face_player"));
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->picture()->playMark());
  EXPECT_TRUE(player->picture()->hasImage());
  // For these last two only their presence is checked, by type and name.
  EXPECT_NE(window.findChild<AlarmGrpWidget*>(QStringLiteral("g_face_groups")), nullptr);
  EXPECT_NE(window.findChild<SelChannelWidget*>(QStringLiteral("g_face_channels")), nullptr);
}

}  // namespace
