// The live-view page against the device simulator on the X server, in
// account login with the simulator's channels in the group tree: a double
// click on a tree channel shows its picture in cell 0, the group's "open
// all" fills four cells with their own pictures, leaving the page ends the
// device's streams and showing it again brings the same pictures back.
// Screenshots of each step are kept under artifacts/preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVShellPageApis.h"
#include "core/services/ServiceRegistry.h"
#include "core/sim/SimDevice.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "device/TreeFixture.h"
#include "device/models/qvTreeModel.h"
#include "devsim/DevSimPicture.h"
#include "devsim/DevSimServer.h"
#include "preview/PreviewScreenProbe.h"
#include "preview/PreviewServices.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/GridFakes.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "preview/page/QVPreview.h"
#include "sdk/play/QVPlay.h"
#include "support/TimeScale.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XScreenGrab.h"
#include "tools/devsim/SimStart.h"
#include "ui_QVPreview.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr int kWaitMs = 60000;
constexpr int kChannels = 4;
const QSize kSubSize(176, 144);

const char* const kSimConfig =
    "[device]\nname = Page4\nchannels = 4\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 352\nheight = 288\nfps = 10\ngop = 10\n"
    "[sub]\nwidth = 176\nheight = 144\nfps = 10\ngop = 10\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

QString channelName(int no) { return QStringLiteral("Sim cam %1").arg(no + 1); }

class PageE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    previewtest::prepare();
    QVPlayInitPlayLib(16, 0, nullptr);
    sim = devsimtest::StartSim(kSimConfig, "127.0.0.1", 240000);
    ASSERT_TRUE(sim);
    device = devices.addDevice(1);
    ASSERT_TRUE(qvtest::loginToSim(*sim, device, rec, &loginTag, &sdk));

    // The group tree: the top group and the simulator's group of four.
    QList<QVGroupRow> groups{{1, 0, QStringLiteral("All")}, {5, 1, QStringLiteral("Simulator")}};
    QList<QVChannelRow> rows;
    for (int no = 0; no < kChannels; ++no) {
      QVChannelRow row;
      row.id = quint64(20 + no);
      row.name = channelName(no);
      row.groupId = 5;
      row.deviceId = 1;
      row.no = quint64(no);
      row.streamType = 1;
      rows << row;
    }
    qvtest::buildTree(model, groups, rows);
    // The logged-in device shows its channels online, as after its login.
    model.updateChStates(device, -1, true, 0);
    // The real group tree answers the lookups in place of the grid's fake.
    ServiceRegistry::instance().remove<QVGroupTreeLookupApi>();
    ServiceRegistry::instance().install<QVTreeModelBase, QVGroupTreeLookupApi>(
        std::shared_ptr<qvTreeModel>(&model, [](qvTreeModel*) {}));
    registerPreviewServices(ServiceRegistry::instance());

    window = std::make_unique<QWidget>();
    window->setGeometry(0, 0, 1600, 900);
    window->setStyleSheet(previewtest::styleSheet());
    page = new QVPreview(window.get());
    page->setGeometry(0, 0, 1600, 900);
    page->form()->m_pGroupTree->expandAll();
    QCursor::setPos(1900, 1060);  // no control bar over the cells
    window->show();
    ASSERT_TRUE(qvtest::waitUntil([this] { return window->isVisible(); }));
  }
  void TearDown() override {
    window.reset();
    ServiceRegistry::instance().remove<QVLiveViewPageApi>();
    ServiceRegistry::instance().remove<QVTreeModelBase>();
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
    if (device) device->m_dev = nullptr;
    devBase::destroyDev(&sdk);
    rec.Drain();
  }
  QImage screenShot() {
    QApplication::processEvents();
    return qvtest::grabXScreen(QString::fromLocal8Bit(std::getenv("DISPLAY")));
  }
  void keep(const QImage& shot, const char* name) { shot.save(previewtest::artifactPath(QString::fromLatin1(name))); }
  QRect onScreen(const QWidget* widget) const { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }
  bool shows(const QImage& shot, PreviewVideoFrame* frame, int channel) {
    const devsim::PictureReading reading = previewtest::readCell(shot, onScreen(frame), kSubSize);
    if (!reading.ok || reading.channel != channel) return false;
    return devsim::ColoursClose(reading.background, devsim::RgbToYuv(sim->Config().channels[channel].colour), 24);
  }
  // Every cell of the first four holds a channel and shows its picture.
  bool fourCellsShowTheirChannels(QImage* last) {
    const QImage shot = screenShot();
    if (last) *last = shot;
    for (int i = 0; i < kChannels; ++i) {
      PreviewVideoFrame* frame = page->videoScreen()->cells().value(i);
      if (!frame || !frame->channel() || !shows(shot, frame, int(frame->channel()->m_no))) return false;
    }
    return true;
  }
  int runningStreams() const {
    int n = 0;
    for (const auto& stream : sim->SentStreams()) n += stream.ended ? 0 : 1;
    return n;
  }
  QModelIndex treeRow(const QString& text) { return qvtest::findRow(*page->treeProxy(), text); }
  void doubleClickRow(const QString& text) {
    PreviewTree* tree = page->form()->m_pGroupTree;
    const QRect rect = tree->visualRect(treeRow(text));
    ASSERT_TRUE(rect.isValid()) << text.toStdString();
    // A press and release, then the second press that Qt turns into the
    // double click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  }

  qvtest::ScopedTimeScale scale{10};
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  previewtest::GridServicesScope fakes;
  qvTreeModel model;
  std::unique_ptr<devsim::DevSimServer> sim;
  DevEventRecorder rec;
  devBase* sdk = nullptr;
  DeviceIteminfo* device = nullptr;
  std::unique_ptr<QWidget> window;
  QVPreview* page = nullptr;
  int loginTag = 0;
};

}  // namespace

TEST_F(PageE2E, ATreeDoubleClickShowsTheChannelAndThePagePausesAndResumesItsCells) {
  keep(screenShot(), "page_account_start.png");

  // A double click on the second channel of the tree: its picture in cell 0.
  doubleClickRow(channelName(1));
  QVVideoScreen* grid = page->videoScreen();
  ASSERT_EQ(grid->cells().value(0) ? grid->cells().at(0)->channel() : nullptr,
            static_cast<qvChannelData*>(model.getChForID(21)));
  ASSERT_TRUE(qvtest::waitUntil([&] { return shows(screenShot(), grid->cells().at(0), 1); }, kWaitMs))
      << "cell 0 shows channel 1";
  EXPECT_TRUE(page->form()->m_pBtnVolume->isEnabled()) << "the selected cell plays";
  keep(screenShot(), "page_account_one_channel.png");

  // The group's "open all": four cells with their own pictures.
  page->form()->m_pGroupTree->setCurrentIndex(treeRow(QStringLiteral("Simulator")));
  page->openAllChannel();
  QImage shot;
  ASSERT_TRUE(qvtest::waitUntil([&] { return fourCellsShowTheirChannels(&shot); }, kWaitMs));
  keep(shot, "page_account_4cells.png");
  ASSERT_EQ(runningStreams(), kChannels);

  // Leaving the page: every cell pauses, keeps its channel, and the device
  // ends the streams.
  QVLiveViewPageApi* shell = ServiceRegistry::instance().find<QVLiveViewPageApi>();
  ASSERT_NE(shell, nullptr);
  shell->openOrCloseSoundForPageChange(page, true);
  shell->openOrClosePreviewForPageChange(page, true);
  for (int i = 0; i < kChannels; ++i) {
    EXPECT_FALSE(grid->cells().at(i)->video()->isPlaying()) << i;
    EXPECT_NE(grid->cells().at(i)->channel(), nullptr) << i;
  }
  ASSERT_TRUE(qvtest::waitUntil([&] { return runningStreams() == 0; }, kWaitMs)) << "the device ends every stream";
  keep(screenShot(), "page_account_left.png");

  // Showing it again: the same cells play their channels again.
  shell->openOrClosePreviewForPageChange(page, false);
  shell->openOrCloseSoundForPageChange(page, false);
  ASSERT_TRUE(qvtest::waitUntil([&] { return fourCellsShowTheirChannels(&shot); }, kWaitMs));
  EXPECT_EQ(runningStreams(), kChannels);
  keep(shot, "page_account_back.png");
}
