// The cell's features without a device: the talk request by talk mode, the
// manual recording's request and picture name, the names of record and
// picture files under the folders of the settings, and the control bar of
// the grid: where it shows, its buttons by rights, capabilities and the
// cells' talks, and its colour panel beside the bar with the cell's channel.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/files/FileSearch.h"
#include "core/files/QVIssuedFileNames.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "core/device/qvDevWrap.h"
#include "preview/HeldParamQueue.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewRecordRequest.h"
#include "preview/cell/PreviewTalkRequest.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/cell/VideoControlBarManager.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "preview/tree/PreviewRgbPanel.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "widgets/SSToolButton.h"
#include "widgets/controls/Widget_Video_Controlbar.h"
#include "wrapper/qt/devBase.h"

namespace {

// Text that is not a JSON object gives an empty object here, so a broken request shows up as
// missing keys in the checks, not as a parse error.
QJsonObject parse(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

TEST(PreviewTalkRequest, TheTalkModeChoosesTheStartAndItsKeys) {
  using T = PreviewTalkRequest::Target;
  // The target and the channel key are separate columns because mode 4 starts the talk at the
  // device and still names the channel, while 0 and 3 leave it out. The values -1 and 5 lie just
  // outside the modes 0 to 4 and must give no request.
  const struct {
    int mode;
    T target;
    bool channel;
  } cases[] = {{0, T::Device, false}, {3, T::Device, false}, {4, T::Device, true}, {1, T::Channel, true},
               {2, T::Channel, true}, {-1, T::None, false},  {5, T::None, false}};
  for (const auto& c : cases) {
    const PreviewTalkRequest r = PreviewTalkRequest::make(c.mode, QStringLiteral("full duplex"), 3);
    EXPECT_EQ(r.target, c.target) << c.mode;
    // Without a target there is nothing to send, so the text must be empty; the key checks below
    // would fail on it and are skipped.
    if (c.target == T::None) {
      EXPECT_TRUE(r.json.isEmpty()) << c.mode;
      continue;
    }
    const QJsonObject o = parse(r.json);
    EXPECT_EQ(o.value("talk mode").toString(), QStringLiteral("full duplex")) << c.mode;
    EXPECT_EQ(o.value("sample rate").toInt(), 8000) << c.mode;
    // Presence is checked apart from the value because toInt() on a missing key gives 0, which
    // would look like channel 0.
    EXPECT_EQ(o.contains("channel"), c.channel) << c.mode;
    if (c.channel) { EXPECT_EQ(o.value("channel").toInt(), 3) << c.mode; }
  }
}

TEST(PreviewRecordRequest, ThePictureIsTheRecordWithItsExtensionReplaced) {
  // The second record has a dot in its folder as well: only the extension of the last path part
  // may go, so "/v/a.b" stays whole. The third has no extension, so ".png" is appended.
  const std::pair<const char*, const char*> cases[] = {
      {"/v/Manual Record/20260101/1_CH01_1.rf", "/v/Manual Record/20260101/1_CH01_1.png"},
      {"/v/a.b/rec.mp4", "/v/a.b/rec.png"},
      {"/v/rec", "/v/rec.png"},
  };
  for (const auto& [record, picture] : cases)
    EXPECT_EQ(PreviewRecordRequest::pictureName(QLatin1String(record)), QLatin1String(picture)) << record;

  // Only the record's name and the size limit go in; the picture name in the request is derived
  // from the record's name by the rule tested above.
  const QJsonObject o = parse(PreviewRecordRequest::json(QStringLiteral("/v/rec.avi"), 3072));
  EXPECT_EQ(o.value("file name").toString(), QStringLiteral("/v/rec.avi"));
  EXPECT_EQ(o.value("picture name").toString(), QStringLiteral("/v/rec.png"));
  EXPECT_EQ(o.value("max single file size").toInt(), 3072);
}

class FileNames : public ::testing::Test {
 protected:
  // Points the record and picture folders of the settings at the test's temporary folder, so the
  // day folders made by the name functions land there. prepare() runs before the settings are
  // fetched because it sets up the home they belong to.
  void SetUp() override {
    previewtest::prepare();
    store = QVAppSettingItemBase::settings();
    ASSERT_NE(store, nullptr);
    settings = QVAppSettings::instance();
    store->setValue(settings->videoPath.key(), QString::fromStdString(dir.file("video")));
    store->setValue(settings->picturePath.key(), QString::fromStdString(dir.file("picture")));
    device = devices.addDevice(7);
    channel = devices.channel(7, 2);
    // The ID 12 differs from the channel's number 2, so the "12" that starts the expected file
    // names can only come from the ID.
    channel->m_ID = 12;
    channel->m_name = QStringLiteral("Gate");
  }
  void TearDown() override {
    // The settings store is reached through a static call and outlives the fixture. The tests
    // leave a format at their last case, for example 9 for records, so both formats go back to 2
    // for whatever runs next.
    store->setValue(settings->recordType.key(), 2);
    store->setValue(settings->captureType.key(), 2);
  }
  qvtest::TempDir dir;
  QVSettingsStore* store = nullptr;
  QVAppSettings* settings = nullptr;
  previewtest::DeviceListScope devices;
  DeviceIteminfo* device = nullptr;
  qvChannelData* channel = nullptr;
  // Month, day, hour, minute and second are single digits, so the expected 20260304 and 050607
  // also prove the padding with zeros.
  const QDateTime when{QDate(2026, 3, 4), QTime(5, 6, 7)};
};

TEST_F(FileNames, RecordsGoToADayFolderOfTheRecordFolderWithTheFormatsExtension) {
  // Type 9 is no known format and falls back to ".rf", the extension of type 0.
  const std::pair<int, const char*> cases[] = {{0, ".rf"}, {1, ".avi"}, {2, ".mp4"}, {9, ".rf"}};
  for (const auto& [type, extension] : cases) {
    QVIssuedFileNames::instance().clear();  // each format's own first name
    store->setValue(settings->recordType.key(), type);
    const QString name = FileSearch::getRecordFileName(when, channel, FileSearch::FT_MainViewRecord, false);
    EXPECT_EQ(name, QString::fromStdString(dir.file("video")) + "/Manual Record/20260304/12_1_Gate_20260304050607" +
                        extension);
    // Asking for a name has a side effect: the day folder exists afterwards, although the test
    // never creates it.
    EXPECT_TRUE(QFileInfo(name).dir().exists()) << "the day folder is made";
  }
}

TEST_F(FileNames, PicturesFollowTheCaptureFormatExceptForVendorOne) {
  // The last case sets the same type 2 that gives ".png" for vendor 0, yet vendor 1 must get
  // ".jpg": the vendor wins over the setting.
  const struct {
    int vendor, type;
    const char* extension;
  } cases[] = {{0, 0, ".jpg"}, {0, 1, ".bmp"}, {0, 2, ".png"}, {1, 2, ".jpg"}};
  for (const auto& c : cases) {
    // The first and the last case expect exactly the same name, with the same channel, second and
    // ".jpg". The names already given out are forgotten so that the last case gets the plain name
    // too.
    QVIssuedFileNames::instance().clear();
    device->m_factoryType = c.vendor;
    store->setValue(settings->captureType.key(), c.type);
    const QString name = FileSearch::getCaptureFileName(when, channel, FileSearch::FT_MainViewCapture, false, false);
    EXPECT_EQ(name, QString::fromStdString(dir.file("picture")) + "/Manual Capture/20260304/12_0_Gate_20260304050607" +
                        c.extension);
  }
  // Back to vendor 0, so that the empty name below is due to the missing folder alone.
  device->m_factoryType = 0;
  store->setValue(settings->picturePath.key(), QString());
  EXPECT_TRUE(FileSearch::getCaptureFileName(when, channel, FileSearch::FT_MainViewCapture, false, false).isEmpty())
      << "no folder, no name";
}

// Rights of the current user by channel number: capture on even numbers,
// record on channels below 2.
class Rights : public QVUserRightApi {
 public:
  bool isPermissionChannelLocalRecordSchedule(qvChannelData*) const override { return true; }
  // Together with the record rule, channels 0 to 3 cover the four combinations: 0 has both rights,
  // 1 only record, 2 only capture, 3 neither.
  bool isPermissionChannelCapture(qvChannelData* ch) const override { return ch->m_no % 2 == 0; }
  bool isPermissionChannelRecord(qvChannelData* ch) const override { return ch->m_no < 2; }
};

class CellControlBar : public ::testing::Test {
 protected:
  void SetUp() override {
    previewtest::prepare();
    // The rights are in the registry before the grid and its bar exist, so no lookup by them can
    // miss the service.
    ServiceRegistry::instance().install<QVUserRightApi>(rights);
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    grid = new QVVideoScreen(window.get());
    grid->setGeometry(0, 0, 800, 600);
    grid->setLayout(*QVVideoScreenLayoutManager::instance()->getLayout(1));
    window->show();
    // The tests compare visibility and map cell positions to the screen, which needs a window that
    // is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    talker = devices.addDevice(1);
    // This tag is what makes the talk button appear for the first device; the second gets an empty
    // object and so has no talk.
    QJsonObject info{{"DualtalkShowTag", 1}};
    talker->m_paramWrap->init(5, info, 0);
    silent = devices.addDevice(2);
    QJsonObject none;
    silent->m_paramWrap->init(5, none, 0);
    silent->m_factoryType = 1;
    bar = grid->controlBarManager();
  }
  void TearDown() override {
    // The window goes first: it takes the grid, its cells and the bar with it while the rights and
    // the devices' channels still exist.
    window.reset();
    ServiceRegistry::instance().remove<QVUserRightApi>();
    // The talk count and the channel maps are static and outlive the fixture. One test sets the
    // count to 1, and the maps could otherwise keep entries for cells and channels that are gone.
    PreviewVideo::m_nOpenTalk = 0;
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
  }
  // A cell of the grid playing (without a device object) the channel.
  PreviewVideoFrame* play(int cell, DeviceIteminfo* device, quint64 no) {
    qvChannelData* ch = devices.channel(device->m_ID, no);
    PreviewVideoFrame* frame = grid->cells().at(cell);
    frame->setChannel(ch, true);
    return frame;
  }
  // The pointer moves into the frame and the frame hears it.
  void enter(PreviewVideoFrame* frame) {
    // The pointer is really moved because the bar's hide timer goes by its position. The event is
    // then sent directly, so the frame has handled it when this returns and tests can check at
    // once.
    QCursor::setPos(frame->mapToGlobal(frame->rect().center()));
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(frame, &event);
  }

  std::shared_ptr<Rights> rights = std::make_shared<Rights>();
  // Declared before the window, so it is destroyed after it: the channel nodes shown in the cells
  // outlive the cells.
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  std::unique_ptr<QWidget> window;
  QVVideoScreen* grid = nullptr;
  VideoControlBarManager* bar = nullptr;
  DeviceIteminfo* talker = nullptr;
  DeviceIteminfo* silent = nullptr;
};

TEST_F(CellControlBar, EnteringAPlayingCellPutsTheBarAtItsFootAndLeavesTheVideoAbove) {
  PreviewVideoFrame* a = play(0, talker, 0);
  PreviewVideoFrame* b = play(1, talker, 1);
  Widget_Video_Controlbar* strip = bar->controlBar();
  EXPECT_EQ(strip->objectName(), QStringLiteral("previewControlBar"));
  EXPECT_TRUE(strip->isHidden());

  enter(a);
  EXPECT_EQ(bar->currentFrame(), a);
  EXPECT_EQ(strip->parentWidget(), a);
  EXPECT_TRUE(strip->isVisible());
  // The frame keeps a border of one pixel. In a cell of 400 x 300 with a bar 30 high, the bar
  // starts at (1, 269) and is 398 wide; the video gets 268 rows, 1 to 268, and the bar ends at row
  // 298, just above the border.
  EXPECT_EQ(strip->geometry(), QRect(1, a->height() - 1 - strip->height(), a->width() - 2, strip->height()));
  EXPECT_EQ(a->video()->height(), a->height() - 2 - strip->height()) << "the bar does not cover the video";

  // Another playing cell takes the bar within one enter; the first gets its
  // full height back.
  enter(b);
  EXPECT_EQ(bar->currentFrame(), b);
  // The grid has a single bar that moves from cell to cell by changing its parent.
  EXPECT_EQ(strip->parentWidget(), b);
  EXPECT_TRUE(strip->isVisible());
  EXPECT_EQ(a->video()->height(), a->height() - 2);

  // An empty cell hides it.
  enter(grid->cells().at(2));
  EXPECT_TRUE(strip->isHidden());
  EXPECT_EQ(b->video()->height(), b->height() - 2);
}

TEST_F(CellControlBar, ThePointerOutsideTheCellHidesTheBarOnTheTimer) {
  PreviewVideoFrame* a = play(0, talker, 0);
  enter(a);
  ASSERT_TRUE(bar->controlBar()->isVisible());
  QCursor::setPos(a->mapToGlobal(a->rect().center()));
  // Two intervals let the timer fire while the pointer is inside; with a shorter wait the check
  // below could pass without the timer having run.
  QTest::qWait(2 * VideoControlBarManager::kHideIntervalMs);
  EXPECT_TRUE(bar->controlBar()->isVisible()) << "the pointer is still in the cell";
  // This is 50 pixels beyond the window's bottom right corner, so outside every cell. The test
  // sends no leave event: hiding is left to the timer.
  QCursor::setPos(window->mapToGlobal(QPoint(799, 599)) + QPoint(50, 50));
  EXPECT_TRUE(qvtest::waitUntil([&] { return bar->controlBar()->isHidden(); }, 5000));
  EXPECT_EQ(bar->currentFrame(), nullptr);
  EXPECT_EQ(a->video()->height(), a->height() - 2);
}

TEST_F(CellControlBar, ButtonsFollowRightsCapabilitiesAndTalks) {
  const struct {
    DeviceIteminfo** device;
    quint64 no;
    bool capture, record, talkShown, zoomShown;
  } cases[] = {
      {&talker, 0, true, true, true, true},     // every right, talk supported, own vendor zooms
      {&talker, 1, false, true, true, true},    // no capture right
      {&talker, 2, true, false, true, true},    // no record right
      {&silent, 3, false, false, false, false}, // no talk, vendor 1: no zoom
  };
  int cell = 0;
  for (const auto& c : cases) {
    PreviewVideoFrame* frame = play(cell++, *c.device, c.no);
    enter(frame);
    EXPECT_EQ(bar->captureButton()->isEnabled(), c.capture) << c.no;
    EXPECT_EQ(bar->recordButton()->isEnabled(), c.record) << c.no;
    // isHidden() reports the button's own state, independent of whether the bar around it is on
    // screen.
    EXPECT_EQ(!bar->talkButton()->isHidden(), c.talkShown) << c.no;
    EXPECT_EQ(!bar->zoomButton()->isHidden(), c.zoomShown) << c.no;
    EXPECT_TRUE(bar->fisheyeButton()->isHidden()) << "no fisheye channel here";
    EXPECT_EQ(bar->recordPicture(), QStringLiteral("playback/Controlbar_record"));
  }
  // Another cell talks: a cell that does not talk cannot start one.
  PreviewVideo::m_nOpenTalk = 1;
  // The count was raised by hand, so no cell is really talking. Cell 0 supports talk, and entering
  // it again brings the bar back from cell 3 with the new count in force.
  enter(grid->cells().at(0));
  EXPECT_FALSE(bar->talkButton()->isEnabled());
  EXPECT_FALSE(bar->talkButton()->isChecked());
}

TEST_F(CellControlBar, ButtonsWithoutTheRightShowTheNoticeAndSelectTheCell) {
  PreviewVideoFrame* frame = play(0, talker, 3);  // neither capture nor record
  enter(frame);
  // The spy stores signal arguments as variants, so the pointer type is registered before the spy
  // is created.
  qRegisterMetaType<PreviewVideoFrame*>();
  QSignalSpy selected(bar, &VideoControlBarManager::setVideoSelRequest);
  // The handlers are called directly because both buttons are disabled for channel 3, and a click
  // on a disabled button does nothing.
  bar->OnCaptureBtnClick();
  bar->OnRecordBtnClick();
  EXPECT_EQ(services.notices(), (QStringList{"T183", "T183"}));
  ASSERT_EQ(selected.count(), 2);
  EXPECT_EQ(selected.at(0).at(0).value<PreviewVideoFrame*>(), frame);
  EXPECT_FALSE(frame->video()->isRecording());
}

TEST_F(CellControlBar, TheColourButtonOpensThePanelBesideTheBarWithTheCellsChannel) {
  PreviewVideoFrame* frame = play(1, talker, 2);
  // The device object answers through a worker that holds its requests.
  previewtest::HeldParamQueue queue;
  // The queue is set before the device object is created and used, so the panel's request stays in
  // it until the test answers.
  devBase::setMessageQueue(&queue);
  devBase* object = devBase::createDev(QV_VENDOR_QV);
  talker->m_dev = object;
  enter(frame);
  ASSERT_TRUE(bar->controlBar()->isVisible());
  EXPECT_EQ(bar->colourButton()->toolTip(), QStringLiteral("RGB"));
  PreviewRgbPanel* panel = bar->rgbPanel();
  EXPECT_EQ(panel->objectName(), QStringLiteral("rgbPanel"));
  EXPECT_EQ(panel->size(), QSize(230, 170));
  EXPECT_TRUE(panel->isHidden());

  qRegisterMetaType<PreviewVideoFrame*>();
  QSignalSpy selected(bar, &VideoControlBarManager::setVideoSelRequest);
  bar->colourButton()->click();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->m_pCurVideoFrame, frame);
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.at(0).at(0).value<PreviewVideoFrame*>(), frame);
  // Beside the cell's bar on the screen: the bottoms level, the panel right
  // or left of it (within the 2 pixels of frame that the offscreen platform
  // gives a window).
  const QRect strip(bar->controlBar()->mapToGlobal(QPoint(0, 0)), bar->controlBar()->size());
  const QRect at = panel->geometry();
  // Compares two screen coordinates with a tolerance of 2 pixels.
  const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
  EXPECT_TRUE(near(at.bottom(), strip.bottom())) << at.bottom() << " " << strip.bottom();
  // Which side the panel takes depends on the width of the desktop the test runs on, so the three
  // placements of rgbPanelPosition() are accepted.
  EXPECT_TRUE(near(at.left(), strip.right() + 1) || near(at.right() + 1, strip.left()) || near(at.left(), strip.left()))
      << at.left() << " " << strip.left() << " " << strip.right();

  // The values of the cell's channel 2 come from its colour page, 508; the
  // rows wait for the answer.
  ASSERT_EQ(queue.held.size(), 1u);
  EXPECT_EQ(queue.held[0].page, 508);
  const QJsonObject request = parse(queue.held[0].request.toUtf8());
  EXPECT_EQ(request.value("message").toInt(), 508);
  EXPECT_EQ(request.value("type").toInt(), 2);
  // The rows stay disabled until the values are known, so nobody can change a colour from a
  // position that is not the device's.
  EXPECT_FALSE(panel->sliders().at(1)->isEnabled());
  queue.answer(0, 0, R"({"Chroma":40,"Brightness":50,"contrast":60,"saturation":70,"Sharpness":80})");
  EXPECT_TRUE(qvtest::waitUntil([&] { return panel->sliders().at(1)->isEnabled(); }, 5000));
  QList<int> shown;
  for (QSlider* s : panel->sliders()) shown << s->value();
  // Five different values, so that two swapped sliders would be noticed.
  EXPECT_EQ(shown, (QList<int>{40, 50, 60, 70, 80}));
  EXPECT_TRUE(queue.queries().size() == 1) << "filling the panel sends nothing";

  panel->hide();
  // The device entry lets go of the object before it is destroyed, so it never holds a dangling
  // pointer.
  talker->m_dev = nullptr;
  devBase::destroyDev(&object);
  // The held queue is a local of this test, so the shared queue must be back in place before it
  // goes out of scope.
  devBase::setMessageQueue(qvDevWrap::existingDevWrap());
}

TEST(VideoControlBarPanel, ThePanelGoesRightOfTheBarOrLeftWhereTheDesktopEnds) {
  const QSize panel(230, 170);
  // The top is the bar's bottom less the panel's height: 500 + 30 - 170 = 360. On the right the
  // panel starts at the bar's end, and 1690 + 230 = 1920 still fits. From 1900 it would reach
  // 2130, so it goes to 1600 - 230 = 1370. In the last case the left side would give 100 - 230 =
  // -130, so it stays at 100.
  const struct {
    QPoint bar;
    QSize size;
    QPoint at;
  } cases[] = {
      {{100, 500}, {400, 30}, {500, 360}},    // right of the bar, the bottoms level
      {{1390, 500}, {300, 30}, {1690, 360}},  // just fits the desktop's 1920
      {{1600, 500}, {300, 30}, {1370, 360}},  // the desktop ends first: left of the bar
      {{100, 500}, {1900, 30}, {100, 360}},   // no room either side: at the bar's left
  };
  for (const auto& c : cases)
    EXPECT_EQ(VideoControlBarManager::rgbPanelPosition(c.bar, c.size, panel, 1920), c.at) << c.bar.x();
}

}  // namespace
