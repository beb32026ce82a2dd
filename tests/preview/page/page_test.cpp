// The live-view page on the offscreen platform: what each login mode shows,
// the layout chosen for a number of windows, the page box, the face-strip
// toggle, the stream strip with the device's main-stream limit, the stream
// actions of the left panel with their database write, leaving and showing
// the page, its saved status, and its registration as page 0.
#include <gtest/gtest.h>

#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/CoreTestSupport.h"
#include "core/services/QVGroupChannelStoreApi.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVShellPageApis.h"
#include "core/services/ServiceRegistry.h"
#include "preview/PreviewServices.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/QVVideoScreen.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"
#include "preview/page/PageFixture.h"
#include "preview/tour/QVPreviewTour.h"
#include "previewextras/views/PreviewViewScreenList.h"
#include "previewextras/views/QVCruisePlan.h"
#include "previewextras/views/QVCruisePlans.h"
#include "previewextras/views/QVView.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSettingsStore.h"
#include "support/qt/QtTestWait.h"
#include "ui_QVPreview.h"
#include "widgets/volume/QvVolumeWidget.h"

namespace {

using pagetest::LoginDevice;
using pagetest::PageFixture;

// QIcon has no equality operator, so icons are compared by the pixels they draw. Both sides of a
// comparison must go through this function, since another size would give another image.
QImage iconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }
// Takes a skin name without folder root, such as "preview/show", and resolves it with pngResUrl.
// The result can be compared with what iconImage gives for a button.
QImage skinImage(const char* name) { return iconImage(QIcon(pngResUrl(QString::fromLatin1(name)))); }

// The channels a grid's cells hold, in cell order (null for an empty cell).
QList<qvChannelData*> cellChannels(QVVideoScreen* grid) {
  // Keeps one entry per cell, so index i in the result is cell i. The saved-status test relies on
  // that when it compares the first three entries with the channels it opened.
  QList<qvChannelData*> out;
  for (PreviewVideoFrame* f : grid->cells()) out << f->channel();
  return out;
}

// Records the rows written back; fails when told to.
class FakeChannelStore : public QVGroupChannelStoreApi {
 public:
  // The row is recorded before the outcome is decided, so a refused write appears in the list too.
  // ID and stream type are copied at the call, and later changes to the channel do not alter the
  // record.
  bool modChannel(const qvChannelData& channel) override {
    written << QPair<quint64, quint64>(channel.m_ID, channel.m_streamType);
    return ok;
  }
  // Channel ID first, stream type second: {41, 0} means channel 41 was written with the main
  // stream.
  QList<QPair<quint64, quint64>> written;
  // What modChannel returns. Setting it to false plays a failed database write.
  bool ok = true;
};

}  // namespace

// Both functions under test are static, so this test needs neither a fixture nor a page.
TEST(QVPreviewTable, WindowCountsAndTheLayoutForANumberOfWindows) {
  // The position in this table is the layout index: 4 windows are layout 1, 9 windows are layout
  // 4. 10 and 13 stand twice because two layouts share the same count, so a count alone does not
  // identify a layout.
  EXPECT_EQ(QVPreview::windowCountTable(),
            (QVector<int>{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19, 22, 25, 32, 64}));
  // The first entry that is large enough wins. 11 windows skip both 10s and take the first 13, at
  // index 7; 10 windows take index 5, not 6; 33 windows need the 64 at index 16. 65 windows exceed
  // the whole table and give 17, one past its last index.
  const struct {
    int windows;
    int layout;
  } cases[] = {{65, 17}, {11, 7}, {1, 0}, {0, 0}, {4, 1}, {5, 2}, {10, 5}, {33, 16}, {64, 16}};
  for (const auto& c : cases)
    EXPECT_EQ(QVPreview::layoutForWindows(QVPreview::windowCountTable(), c.windows), c.layout) << c.windows;
  EXPECT_EQ(QVPreview::layoutForWindows({}, 9), 0) << "an empty table chooses the single window";
}

// Login type 0 and no login device: what is shown or hidden here follows from the login mode
// alone.
TEST(QVPreviewPage, AccountLoginShowsTheTreeAndHidesTheDeviceLoginControls) {
  PageFixture f(0);
  QVPreview* page = f.makePage();
  Ui_QVPreview* ui = page->form();
  EXPECT_EQ(page->objectName(), QStringLiteral("QVPreview"));
  // isHidden reads the widget's own flag, while isVisible also needs its ancestors to be shown.
  // The isVisible checks below therefore depend on makePage having shown the window.
  EXPECT_TRUE(ui->frame->isHidden());
  EXPECT_TRUE(ui->m_pListCh->isHidden());
  EXPECT_TRUE(ui->m_pBtnOpenAll->isHidden());
  EXPECT_TRUE(ui->m_pBtnLight->isHidden());
  EXPECT_TRUE(ui->m_pBtnBuzzer->isHidden());
  EXPECT_TRUE(ui->m_pShowFace->isHidden()) << "no device reported face alarms";
  for (QWidget* w : {static_cast<QWidget*>(ui->m_pGroupTree), static_cast<QWidget*>(ui->m_pBtnView),
                     static_cast<QWidget*>(ui->m_pBtnSaveView), static_cast<QWidget*>(ui->m_pComSwitch),
                     static_cast<QWidget*>(ui->m_pBtnAutoSwitchScreen), static_cast<QWidget*>(ui->m_pComSwitchScale),
                     static_cast<QWidget*>(ui->m_pBtnGroup), static_cast<QWidget*>(ui->m_pBtnPTZ)})
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_EQ(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetGroup);
  EXPECT_TRUE(ui->m_pBtnGroup->isChecked());
  ASSERT_NE(page->treeProxy(), nullptr);
  EXPECT_EQ(ui->m_pGroupTree->model(), page->treeProxy());
  // Layout 1 is the four-window entry of the window table, which is why the grid's chosen layout
  // counts 4 below.
  EXPECT_EQ(page->currentLayoutIndex(), 1);
  EXPECT_EQ(page->videoScreen()->parentWidget(), ui->m_pStackRight);
  EXPECT_EQ(page->videoScreen()->chosenLayout()->count(), 4);
  EXPECT_TRUE(ui->m_pBtnSubStream->isChecked());
  // The stream type is static and shared by pages. 0 is the main stream, 1 the sub stream and 2
  // the mobile stream.
  EXPECT_EQ(QVPreview::s_streamType, 1);
  // The page gives these buttons one common object name, so a lookup by name cannot tell them
  // apart; tests reach them through the form's pointers.
  for (QToolButton* b : {ui->m_pBtnMainStream, ui->m_pBtnSubStream, ui->m_pBtnMobileStream})
    EXPECT_EQ(b->objectName(), QStringLiteral("streamBtn"));
  EXPECT_EQ(ui->m_pBtnShow->objectName(), QStringLiteral("showorhide"));
  EXPECT_EQ(ui->m_pShowFace->objectName(), QStringLiteral("showorhide"));
  EXPECT_EQ(ui->m_pBtnStopAll->toolTip(), QStringLiteral("T1050"));
  EXPECT_EQ(ui->m_pBtnFullScreen->toolTip(), QStringLiteral("T99"));
  // The stop button's image depends on the login mode: "preview/stop" here, "preview/StopAll" in
  // device login.
  EXPECT_EQ(ui->m_pBtnStopAll->imagePath(), pngResUrl(QStringLiteral("preview/stop")));
  // No cell plays yet, so there is no sound to control.
  EXPECT_FALSE(ui->m_pBtnVolume->isEnabled());
  QStringList ratios;
  for (int i = 0; i < ui->m_pComSwitchScale->count(); ++i) ratios << ui->m_pComSwitchScale->itemText(i);
  EXPECT_EQ(ratios, (QStringList{"T885", "T886", "4:3", "16:9"}));

  // The left panel's tabs and its toggle.
  ui->m_pBtnPTZ->click();
  EXPECT_EQ(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetPTZ);
  ui->m_pBtnView->click();
  EXPECT_EQ(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetView);
  ui->m_pBtnShow->click();
  EXPECT_TRUE(ui->m_pLeftWidget->isHidden());
  // The icon stands for what the next click will do: with the panel hidden it is the "show" image,
  // and after the second click "hide" again.
  EXPECT_EQ(iconImage(ui->m_pBtnShow->icon()), skinImage("preview/show"));
  ui->m_pBtnShow->click();
  EXPECT_FALSE(ui->m_pLeftWidget->isHidden());
  EXPECT_EQ(iconImage(ui->m_pBtnShow->icon()), skinImage("preview/hide"));
}

// The counterpart of the account-login test: the widgets of the tree, the views and the tour are
// hidden, and the channel list with its stream strip takes their place.
TEST(QVPreviewPage, DeviceLoginShowsTheChannelListAndTheStreamStrip) {
  PageFixture f(1);
  // The device has to be described before makePage, because the checks expect the finished page to
  // reflect it already. The defaults give a recorder of four channels, all four analogue.
  ASSERT_NE(f.loginDevice(LoginDevice{}), nullptr);
  QVPreview* page = f.makePage();
  Ui_QVPreview* ui = page->form();
  for (QWidget* w : {static_cast<QWidget*>(ui->m_pGroupTree), static_cast<QWidget*>(ui->m_pBtnView),
                     static_cast<QWidget*>(ui->m_pBtnSaveView), static_cast<QWidget*>(ui->m_pComSwitch),
                     static_cast<QWidget*>(ui->m_pBtnAutoSwitchScreen), static_cast<QWidget*>(ui->m_pComSwitchScale),
                     static_cast<QWidget*>(ui->m_pBtnLight), static_cast<QWidget*>(ui->m_pBtnBuzzer)})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_TRUE(ui->frame->isVisible());
  EXPECT_TRUE(ui->m_pListCh->isVisible());
  EXPECT_TRUE(ui->m_pBtnOpenAll->isVisible());
  EXPECT_TRUE(ui->m_pBtnGroup->isVisible());
  EXPECT_TRUE(ui->m_pBtnPTZ->isVisible());
  // There is no tree proxy in this mode, so code that uses treeProxy() must expect null.
  EXPECT_EQ(page->treeProxy(), nullptr);
  // The channel count equals the analogue count, 4 and 4. With 8 channels of which 4 are analogue,
  // as in the screenshot test, the mobile button is shown.
  EXPECT_TRUE(ui->m_pBtnMobileStream->isHidden()) << "a recorder of analogue channels only";
  EXPECT_EQ(ui->m_pBtnMainStream->text(), QStringLiteral("T839"));
  EXPECT_EQ(ui->m_pBtnSubStream->text(), QStringLiteral("T840"));
  EXPECT_TRUE(ui->m_pBtnSubStream->isChecked());
  EXPECT_EQ(QVPreview::s_streamType, 1);
  EXPECT_EQ(ui->m_pBtnStopAll->imagePath(), pngResUrl(QStringLiteral("preview/StopAll")));
  EXPECT_EQ(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetGroup);
}

TEST(QVPreviewPage, DeviceLoginCamerasStartOnThePtzPageOrWithoutALeftPanel) {
  // Hiding PTZ takes the whole left panel away from a one-channel camera, since its group tab is
  // hidden as well and no tab would remain.
  const struct {
    bool ptzHidden;
    bool leftPanel;
    bool ptzTab;
  } cases[] = {{false, true, true}, {true, false, false}};
  for (const auto& c : cases) {
    // Each case gets its own fixture. Its destructor destroys the page and resets the login type,
    // the cell maps and the main-stream count, so the second case starts from a clean state.
    PageFixture f(1);
    LoginDevice d;
    d.devType = 4;
    d.channels = 1;
    d.analog = 0;
    d.ptzHidden = c.ptzHidden;
    ASSERT_NE(f.loginDevice(d), nullptr);
    QVPreview* page = f.makePage();
    Ui_QVPreview* ui = page->form();
    // Adds the case's name to the failures reported below it in this round of the loop.
    SCOPED_TRACE(c.ptzHidden ? "camera without PTZ" : "camera with PTZ");
    EXPECT_TRUE(ui->m_pBtnGroup->isHidden());
    EXPECT_EQ(ui->m_pLeftWidget->isVisible(), c.leftPanel);
    EXPECT_EQ(ui->m_pBtnShow->isVisible(), c.leftPanel);
    EXPECT_EQ(ui->m_pBtnPTZ->isVisible(), c.ptzTab);
    // With the panel hidden, which page its stack holds is of no interest, so it is checked just
    // for the camera with PTZ.
    if (c.leftPanel) {
      EXPECT_EQ(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetPTZ);
    }
    EXPECT_TRUE(ui->m_pBtnMainStream->isChecked()) << "a camera opens its main stream";
    // Differs from the recorder, which starts on type 1, the sub stream.
    EXPECT_EQ(QVPreview::s_streamType, 0);
  }
}

TEST(QVPreviewPage, ADeviceOfEightChannelsIsOfferedTheLayoutsOfUpToNineWindows) {
  PageFixture f(1);
  LoginDevice d;
  d.channels = 8;
  d.analog = 8;
  ASSERT_NE(f.loginDevice(d), nullptr);
  QVPreview* page = f.makePage();
  const QVector<int> counts = QVPreview::windowCountTable();
  const QList<QToolButton*> buttons = page->layoutMenu()->buttons();
  // Guards the at(i) calls below, one for each of the 17 counts in the table; the menu may hold
  // more buttons than that.
  ASSERT_GE(buttons.size(), 17);
  // For eight channels, layouts 0 to 4 (1, 4, 6, 8 and 9 windows) stay and 5 to 16 are hidden.
  // isHidden is the right question here: the menu is not open, so isVisible would be false for the
  // offered buttons too.
  for (int i = 0; i < 17; ++i) EXPECT_EQ(buttons.at(i)->isHidden(), counts.at(i) > 9) << "layout " << i;
}

// The layout button opens the pop-up; a choice in it switches the layout
// and closes it, so that the next click reaches what it is aimed at.
TEST(QVPreviewPage, AChoiceInTheLayoutPopupClosesIt) {
  PageFixture f(0);
  QVPreview* page = f.makePage();
  page->show();
  // The page starts on layout 1, so each of these choices is a real change: 1 to 4, 4 to 1, 1 to
  // 10. Choosing the layout already shown is covered by the next test.
  for (int layout : {4, 1, 10}) {
    page->form()->m_pBtnLayout->click();
    ASSERT_TRUE(page->layoutMenu()->isVisible()) << layout;
    // The button's position in the menu is the layout index, the same numbering as in the window
    // table.
    page->layoutMenu()->buttons().at(layout)->click();
    EXPECT_FALSE(page->layoutMenu()->isVisible()) << layout;
    EXPECT_EQ(page->currentLayoutIndex(), layout);
  }
}

TEST(QVPreviewPage, TheGridsRequestForMoreWindowsChoosesTheLayout) {
  PageFixture f(0);
  QVPreview* page = f.makePage();
  const struct {
    int windows;
    int layout;
  } cases[] = {{65, 17}, {11, 7}, {1, 0}};
  for (const auto& c : cases) {
    // Emitted on the grid's behalf, which tests the page's connection without having to fill the
    // grid first.
    emit page->videoScreen()->ChangeScreenLayoutRequest(c.windows);
    EXPECT_EQ(page->currentLayoutIndex(), c.layout) << c.windows;
    // Compares pointers: the grid must hold the manager's own layout object for that index, not
    // merely one with as many windows.
    EXPECT_EQ(page->videoScreen()->chosenLayout(), QVVideoScreenLayoutManager::instance()->getLayout(c.layout));
  }
  // The layout pop-up's choice of the layout shown changes nothing.
  QVVideoScreenLayout* shown = page->videoScreen()->chosenLayout();
  // The last case left the page on layout 0, so this choice names the layout already shown.
  emit page->layoutMenu()->currentIndexChanged(0);
  EXPECT_EQ(page->videoScreen()->chosenLayout(), shown);
  // Here the grid reports a switch it has made itself. The page takes over the index and need not
  // set the layout again.
  emit page->videoScreen()->changeCurLayoutIndex(5);
  EXPECT_EQ(page->currentLayoutIndex(), 5) << "the grid's own switch is only remembered";
}

TEST(QVPreviewPage, ThePageBoxTurnsToTheTypedPageAndRefusesZero) {
  PageFixture f(0);
  f.devices.addDevice(3);
  QVPreview* page = f.makePage();
  Ui_QVPreview* ui = page->form();
  // Three pages of four cells in use.
  QList<qvChannelData*> channels;
  // Twelve channels in the default layout of four windows fill three pages, which start at
  // channels 0, 4 and 8.
  for (quint64 no = 0; no < 12; ++no) channels << f.devices.channel(3, no);
  page->videoScreen()->openChannels(channels, -1, false);
  // The signal counts pages from 0 and the box from 1, so page 1 is shown as "2". The total of 5
  // differs from the grid's three pages on purpose of the check: the label takes the number from
  // the signal.
  emit page->videoScreen()->updatePageInfoRequest(1, 5);
  EXPECT_EQ(ui->m_pEditPage->text(), QStringLiteral("2"));
  EXPECT_EQ(ui->m_pLabPage->text(), QStringLiteral("/5"));

  // Typed page n starts at (n - 1) * 4, so "3" gives 8 and "1" gives 0. An empty box is refused
  // like "0". The refused entries come first, while the grid still stands at 0, and must leave it
  // there.
  const struct {
    QString text;
    bool notice;
    int pageStart;
  } cases[] = {{"0", true, 0}, {"", true, 0}, {"3", false, 8}, {"1", false, 0}};
  for (const auto& c : cases) {
    // Notices add up over the cases, so the list is emptied before each one.
    f.services.notices().clear();
    ui->m_pEditPage->setText(c.text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the page, so the outcome does not depend on which widget has the focus, and
    // handled before the call returns.
    QCoreApplication::sendEvent(page, &enter);
    EXPECT_EQ(f.services.notices(), c.notice ? QStringList{"T195"} : QStringList()) << c.text.toStdString();
    // A new key event starts out accepted. False afterwards means that the page ignored it and let
    // it travel on to its parent.
    EXPECT_EQ(enter.isAccepted(), c.notice) << "the page passes every key on but the refused one";
    EXPECT_EQ(page->videoScreen()->pageStart(), c.pageStart) << c.text.toStdString();
  }
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(page, &other);
  EXPECT_FALSE(other.isAccepted());
}

TEST(QVPreviewPage, TheFaceStripButtonTogglesTheStripAndFollowsTheGrid) {
  PageFixture f(0);
  QVPreview* page = f.makePage();
  Ui_QVPreview* ui = page->form();
  // The button is hidden while no device has reported face alarms, but click() works on a hidden
  // button as long as it is enabled.
  ui->m_pShowFace->click();
  EXPECT_EQ(iconImage(ui->m_pShowFace->icon()), skinImage("preview/hideFace"));
  // The strip is shown now (when the grid has one): the next click hides it.
  if (QWidget* strip = page->videoScreen()->faceAlarmReport()) {
    EXPECT_TRUE(strip->isVisible());
    ui->m_pShowFace->click();
    EXPECT_EQ(iconImage(ui->m_pShowFace->icon()), skinImage("preview/showFace"));
    EXPECT_FALSE(strip->isVisible());
  }
  // The signal's argument tells whether the strip is hidden: false leads to the "hideFace" icon,
  // as for a shown strip, and true to "showFace".
  emit page->videoScreen()->UpdataStrip(false);
  EXPECT_EQ(iconImage(ui->m_pShowFace->icon()), skinImage("preview/hideFace"));
  emit page->videoScreen()->UpdataStrip(true);
  EXPECT_EQ(iconImage(ui->m_pShowFace->icon()), skinImage("preview/showFace"));
}

TEST(QVPreviewPage, TheStreamStripSwitchesTheCellsAndFollowsTheMainStreamLimit) {
  PageFixture f(1);
  LoginDevice d;
  // At most four main streams: the limit is tested below against the number of windows and against
  // the number of streams open.
  d.mainLimited = true;
  d.mainLimit = 4;
  DeviceIteminfo* dev = f.loginDevice(d);
  ASSERT_NE(dev, nullptr);
  QVPreview* page = f.makePage();
  Ui_QVPreview* ui = page->form();
  QVVideoScreen* grid = page->videoScreen();
  // Two cells are opened so that the strip can be seen to switch more than the first one.
  grid->openChannels({dev->m_channels.at(0), dev->m_channels.at(1)}, -1, false);
  ASSERT_TRUE(grid->cells().at(0)->video()->isPlaying());

  ui->m_pBtnMainStream->click();
  EXPECT_EQ(QVPreview::s_streamType, 0);
  EXPECT_EQ(grid->cells().at(0)->video()->streamType(), 0);
  EXPECT_EQ(grid->cells().at(1)->video()->streamType(), 0);
  ui->m_pBtnSubStream->click();
  EXPECT_EQ(QVPreview::s_streamType, 1);
  EXPECT_EQ(grid->cells().at(0)->video()->streamType(), 1);
  EXPECT_TRUE(ui->m_pBtnSubStream->isChecked());
  EXPECT_FALSE(ui->m_pBtnMainStream->isChecked());

  // Nine windows are more than the device's four main streams.
  page->switchScreenLayout(4);
  // Layout 4 has nine windows, and 9 is more than the limit of 4, so the main stream is not
  // offered.
  EXPECT_FALSE(ui->m_pBtnMainStream->isEnabled());
  emit grid->updateStreamBtnStatusReq(false);
  EXPECT_FALSE(ui->m_pBtnMainStream->isEnabled()) << "restoring a maximised cell keeps the limit";
  EXPECT_TRUE(ui->m_pBtnSubStream->isChecked());
  // True stands for a maximised cell, false for the return to the grid. A single window is within
  // the limit, so the main stream is both enabled and chosen.
  emit grid->updateStreamBtnStatusReq(true);
  EXPECT_TRUE(ui->m_pBtnMainStream->isEnabled()) << "one maximised cell may take the main stream";
  EXPECT_TRUE(ui->m_pBtnMainStream->isChecked());
  page->switchScreenLayout(1);
  // Layout 1 has four windows, exactly the limit, which is still allowed.
  EXPECT_TRUE(ui->m_pBtnMainStream->isEnabled());

  // The channel list's main stream is refused while the device has as many
  // main streams open as it allows; nothing is stored in device login.
  auto store = std::make_shared<FakeChannelStore>();
  ServiceRegistry::instance().install<QVGroupChannelStoreApi>(store);
  // Called without a channel, the stream actions work on the current row of the channel list; row
  // 2 is the third channel.
  ui->m_pListCh->setCurrentRow(2);
  qvChannelData* third = dev->m_channels.at(2);
  third->m_streamType = 1;
  // Sets the static count of open main streams to the device's limit, so the next request is one
  // too many and must leave the stream type at 1.
  PreviewVideo::s_mainStreamNum = 4;
  page->mainStream();
  EXPECT_EQ(f.services.notices(), QStringList{"T284"});
  EXPECT_EQ(third->m_streamType, 1u);
  // With the count back at 0 the same call goes through.
  PreviewVideo::s_mainStreamNum = 0;
  page->mainStream();
  EXPECT_EQ(third->m_streamType, 0u);
  page->mobileStream();
  EXPECT_EQ(third->m_streamType, 2u);
  EXPECT_TRUE(store->written.isEmpty()) << "device login keeps the choice in memory";
  // The registry outlives the test, so the fake has to be taken out again or later tests would
  // find it.
  ServiceRegistry::instance().remove<QVGroupChannelStoreApi>();
}

TEST(QVPreviewPage, AStreamChangeOfTheTreeIsStoredAndAFailedWriteChangesNothing) {
  PageFixture f(0);
  f.devices.addDevice(3);
  QVPreview* page = f.makePage();
  QVVideoScreen* grid = page->videoScreen();
  qvChannelData* ch = f.devices.channel(3, 1);
  // The ID by which the stored row is recognised in the fake's list.
  ch->m_ID = 41;
  ch->m_streamType = 1;
  grid->openChannels({ch}, -1, false);
  PreviewVideo* cell = grid->cells().at(0)->video();
  ASSERT_TRUE(cell->isPlaying());
  ASSERT_EQ(cell->streamType(), 1);

  auto store = std::make_shared<FakeChannelStore>();
  ServiceRegistry::instance().install<QVGroupChannelStoreApi>(store);
  // Each stream type has its own failure notice, so a mixed-up message is caught as well.
  const struct {
    int type;
    const char* notice;
  } failures[] = {{0, "T237"}, {1, "T242"}, {2, "T239"}};
  store->ok = false;
  for (const auto& c : failures) {
    f.services.notices().clear();
    // The starting type must differ from the requested one, because a request for the type already
    // set writes nothing and could not fail. The sub stream therefore starts from 0, the other two
    // from 1.
    ch->m_streamType = c.type == 1 ? 0 : 1;
    const quint64 before = ch->m_streamType;
    if (c.type == 0) page->mainStream(ch);
    if (c.type == 1) page->subStream(ch);
    if (c.type == 2) page->mobileStream(ch);
    EXPECT_EQ(f.services.notices(), QStringList{QString::fromLatin1(c.notice)}) << c.type;
    // The channel must keep its old type when the write fails, or memory and database would
    // disagree.
    EXPECT_EQ(ch->m_streamType, before) << c.type;
  }
  EXPECT_EQ(cell->streamType(), 1) << "a failed write leaves the cell's stream";

  store->ok = true;
  // The fake also records refused writes, so the three failures are dropped before the successful
  // one is counted.
  store->written.clear();
  ch->m_streamType = 1;
  page->mainStream(ch);
  EXPECT_EQ(store->written, (QList<QPair<quint64, quint64>>{{41, 0}}));
  EXPECT_EQ(cell->streamType(), 0);
  page->mainStream(ch);
  EXPECT_EQ(store->written.size(), 1) << "the saved type is already the main stream: nothing is written";
  ServiceRegistry::instance().remove<QVGroupChannelStoreApi>();
}

TEST(QVPreviewPage, LeavingThePageAndComingBackRestartsExactlyThePlayingCells) {
  PageFixture f(0);
  f.devices.addDevice(3);
  // Installs the QVLiveViewPageApi that the test looks up below; it is removed again at the end
  // because the registry is process-wide.
  registerPreviewServices(ServiceRegistry::instance());
  QVPreview* page = f.makePage();
  QVVideoScreen* grid = page->videoScreen();
  qvChannelData* a = f.devices.channel(3, 0);
  qvChannelData* b = f.devices.channel(3, 1);
  qvChannelData* c = f.devices.channel(3, 2);
  grid->openChannels({a, b}, -1, false);
  // The third cell tells apart "has a channel" and "was playing": coming back must restart cells 0
  // and 1 but not this one.
  grid->cells().at(2)->setChannel(c, false);  // bound, not playing
  ASSERT_TRUE(grid->cells().at(0)->video()->isPlaying());
  ASSERT_TRUE(grid->cells().at(1)->video()->isPlaying());
  ASSERT_FALSE(grid->cells().at(2)->video()->isPlaying());
  grid->setSelectedVideo(grid->cells().at(1));
  page->form()->m_volWid->setBtnStatus(true);

  // The shell's calls, in its order, through the registered service.
  QVLiveViewPageApi* shell = ServiceRegistry::instance().find<QVLiveViewPageApi>();
  ASSERT_NE(shell, nullptr);
  // On leaving, the sound goes off before the cells pause; on coming back the cells restart first
  // and the sound follows.
  shell->openOrCloseSoundForPageChange(page, true);
  shell->openOrClosePreviewForPageChange(page, true);
  for (int i = 0; i < 3; ++i) {
    PreviewVideo* cell = grid->cells().at(i)->video();
    EXPECT_FALSE(cell->isPlaying()) << i;
    // The pause mark is set for cells 0 and 1, which were playing, and not for cell 2. It is what
    // separates the cells to restart from those to leave alone.
    EXPECT_EQ(cell->pagePaused(), i < 2) << i;
    EXPECT_NE(cell->channel(), nullptr) << "a paused cell keeps its channel";
  }
  EXPECT_TRUE(page->form()->m_volWid->soundOn()) << "the sound flag itself stays";
  // The second leave finds no cell playing. It must neither act as a toggle nor lose the marks of
  // the first, since the return below still has to restart cells 0 and 1.
  shell->openOrClosePreviewForPageChange(page, true);
  EXPECT_FALSE(grid->cells().at(0)->video()->isPlaying()) << "a second leave restarts nothing";

  shell->openOrClosePreviewForPageChange(page, false);
  shell->openOrCloseSoundForPageChange(page, false);
  EXPECT_TRUE(grid->cells().at(0)->video()->isPlaying());
  EXPECT_TRUE(grid->cells().at(1)->video()->isPlaying());
  EXPECT_FALSE(grid->cells().at(2)->video()->isPlaying()) << "a cell that was not playing stays as it was";
  // The marks are cleared on return, so the next leave starts afresh.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(grid->cells().at(i)->video()->pagePaused()) << i;
  EXPECT_TRUE(page->form()->m_volWid->soundOn());

  // Closing the tab stops every cell and switches the sound off.
  shell->doStopAllClicked(page);
  EXPECT_TRUE(grid->isAllPreviewStop());
  EXPECT_FALSE(page->form()->m_pBtnVolume->isEnabled());
  EXPECT_FALSE(page->form()->m_volWid->soundOn());
  ServiceRegistry::instance().remove<QVLiveViewPageApi>();
}

TEST(QVPreviewPage, TheSavedStatusBringsBackTheLayoutAndTheCells) {
  PageFixture f(0);
  QVAppSettings* settings = QVAppSettings::instance();
  ASSERT_NE(settings, nullptr);
  // Switches the setting on through the settings store under its own key, before the first page is
  // made.
  QVAppSettingItemBase::settings()->setValue(settings->liveViewStatus.key(), true);
  f.devices.addDevice(3);
  QList<qvChannelData*> channels;
  for (quint64 no = 0; no < 3; ++no) {
    qvChannelData* ch = f.devices.channel(3, no);
    ch->m_ID = 70 + no;
    // Enters channels 70 to 72 in the fake group tree, so that a lookup by ID yields the same
    // objects that are compared at the end.
    f.grid.tree->byId.insert(ch->m_ID, ch);
    channels << ch;
  }
  QVPreview* page = f.makePage();
  // Layout 4 is not the layout a page starts with, so finding it on the second page proves that it
  // came from the record.
  page->switchScreenLayout(4);
  page->videoScreen()->openChannels(channels, -1, false);
  MainViewStatus status;
  page->getLastStatus(status);
  EXPECT_EQ(status.screenIndex, 4);
  // Three of the nine windows hold a channel, and the record has three streams: empty cells are
  // not saved.
  ASSERT_EQ(status.streams.size(), 3);
  page->doStopAllClicked();
  ASSERT_TRUE(page->videoScreen()->isAllPreviewStop());
  // These maps are static and shared by both pages, so the first page's entries are removed before
  // the second page opens the same channels.
  PreviewMap::channelToVideo.clear();
  PreviewMap::chToVideo.clear();

  // A second page takes the record back, as the main window does at start.
  QWidget window;
  window.resize(1280, 800);
  // The window owns the page and deletes it at the end of the test, before the fixture takes down
  // the devices.
  auto* restored = new QVPreview(&window);
  restored->setGeometry(0, 0, 1280, 800);
  window.show();
  restored->restoreLastStatus(status);
  EXPECT_EQ(restored->currentLayoutIndex(), 4);
  // The cells may be filled after restoreLastStatus has returned, so the test waits instead of
  // checking at once. The first three of the nine cells are compared, in order.
  ASSERT_TRUE(qvtest::waitUntil([&] { return cellChannels(restored->videoScreen()).mid(0, 3) == channels; }));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(restored->videoScreen()->cells().at(i)->video()->isPlaying()) << i;
}

TEST(QVPreviewPage, PageZeroIsTheLiveViewPageNamedMainview) {
  PageFixture f(0);
  // A registry of the test's own, so nothing has to be unregistered afterwards.
  QVPageRegistry pages;
  registerPreviewPages(pages);
  for (int id = 0; id < kPageCount; ++id) EXPECT_EQ(pages.isOffered(id), id == kPageMainview) << id;
  QWidget parent;
  QWidget* page = pages.make(kPageMainview, &parent);
  ASSERT_NE(qobject_cast<QVPreview*>(page), nullptr);
  // A page made directly is named "QVPreview"; the name "Mainview" comes with creation through the
  // registry.
  EXPECT_EQ(page->objectName(), QStringLiteral("Mainview"));
  EXPECT_EQ(page->parentWidget(), &parent);
  EXPECT_NE(dynamic_cast<QVLiveViewStatusApi*>(page), nullptr) << "the main window saves its status";
}

TEST(QVPreviewPage, ScreenshotOfTheDeviceLoginPage) {
  PageFixture f(1);
  LoginDevice d;
  // Four analogue channels out of eight leave four IP channels, which brings the mobile stream
  // button.
  d.channels = 8;
  d.analog = 4;
  ASSERT_NE(f.loginDevice(d), nullptr);
  QVPreview* page = f.makePage();
  f.window->setStyleSheet(previewtest::styleSheet());
  EXPECT_EQ(page->form()->m_pListCh->count(), 8);
  EXPECT_TRUE(page->form()->m_pBtnMobileStream->isVisible()) << "a recorder with IP channels";
  const QImage shot = previewtest::render(f.window.get());
  // save returns false when the picture cannot be written, which fails the test too.
  EXPECT_TRUE(shot.save(previewtest::artifactPath(QStringLiteral("page_device_login.png"))));
}

// The page's saved views and tours: the view list sits on the left panel's
// view page, the chooser follows the process-wide plans, and stop-all during
// a tour ends the tour before it stops the cells.
TEST(QVPreviewPage, StopAllDuringATourEndsTheTour) {
  PageFixture f(0);
  f.devices.addDevice(3);
  qvtest::TestDatabase db;
  auto plans = std::make_shared<QVCruisePlans>(nullptr, db.wrap());
  ASSERT_FALSE(plans->planList.isEmpty()) << "the default plan";
  QVCruisePlan* plan = plans->planList.first();
  // The test owns the task and the plan holds a bare pointer to it, so the plan's list must be
  // emptied before the task goes.
  auto task = std::make_unique<QVView>();
  task->ID = 1;
  task->ScreenIndex = 1;
  task->Time = 30;
  task->CruisePlanID = plan->ID;
  plan->tasks << task.get();
  // Installed before the page is made, because the chooser is expected to list the plan right
  // away.
  ServiceRegistry::instance().install<QVCruisePlans>(plans);

  QVPreview* page = f.makePage();
  Ui_QVPreview* ui = page->form();
  ASSERT_NE(page->viewList(), nullptr);
  EXPECT_EQ(page->viewList()->parentWidget(), ui->m_pWidgetView);
  EXPECT_EQ(page->viewList()->objectName(), QStringLiteral("m_pListView"));
  ASSERT_EQ(ui->m_pComSwitch->count(), 1);
  EXPECT_EQ(ui->m_pComSwitch->itemData(0).toLongLong(), plan->ID);

  ui->m_pBtnAutoSwitchScreen->click();
  ASSERT_TRUE(page->tour()->isTourRunning());
  // The plan cannot be changed while its tour runs; ending the tour unlocks the chooser again.
  EXPECT_FALSE(ui->m_pComSwitch->isEnabled());
  // Gives stop-all a playing cell to stop in addition to the tour.
  page->videoScreen()->openChannels({f.devices.channel(3, 0)}, -1, false);

  ui->m_pBtnStopAll->click();
  EXPECT_FALSE(page->tour()->isTourRunning());
  EXPECT_TRUE(ui->m_pComSwitch->isEnabled());
  EXPECT_FALSE(page->tour()->tourTimer()->isActive());
  EXPECT_TRUE(ui->m_pBtnAutoSwitchScreen->styleSheet().contains(QLatin1String("preview/auto-switch-screen")));
  EXPECT_TRUE(page->videoScreen()->isAllPreviewStop());

  // The task is destroyed before the plans at the end of the scope, so its pointer is taken out of
  // the plan first. Removing the service then keeps the registry from holding plans whose database
  // is gone.
  plan->tasks.clear();
  ServiceRegistry::instance().remove<QVCruisePlans>();
}
