// The cell's own features against the device simulator on the X server: a
// manual recording through the control bar is an MP4 file in the record
// folder of the settings that ffprobe reads with the stream's codec, size
// and length; a snapshot is a PNG picture; a recording whose stop fails keeps
// its file; a talk opened in a second cell ends the first, so the device
// never has two; and the device's end of a talk ends it in the cell. The
// screenshot of a cell with its control bar is kept under artifacts/preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "core/sim/SimDevice.h"
#include "core/standins/RightsStandIn.h"
#include "core/sim/SimDeviceWait.h"
#include "core/tree/qvChannelData.h"
#include "devsim/DevSimServer.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/cell/VideoControlBarManager.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "sdk/play/QVPlay.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TimeScale.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XScreenGrab.h"
#include "tools/devsim/SimStart.h"
#include "widgets/controls/Widget_Video_Controlbar.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace {

using qvtest::kSimWaitMs;
constexpr int kFps = 25;
// Frames the device sends while the cell records.
constexpr uint64_t kRecordedFrames = 4 * kFps;

// Talk shown (byte 185) in old mode (byte 462 = 0): the talk goes to the device.
const char* const kCellFeaturesSimConfig =
    "[device]\nname = CellFeatures\nchannels = 4\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 320\nheight = 240\nfps = 25\ngop = 25\n"
    "[sub]\nwidth = 160\nheight = 120\nfps = 25\ngop = 25\n"
    "[devinfo]\nu8@185 = 1\nu8@462 = 0\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

// The schedule, snapshots and recordings granted.
std::shared_ptr<qvtest::RightsStandIn> allRights() {
  auto rights = std::make_shared<qvtest::RightsStandIn>();
  rights->localRecordSchedule = rights->capture = rights->record = true;
  return rights;
}

// ffprobe's value of one entry of the first video stream (or the format).
std::string probe(const QString& path, const char* entries) {
  std::string out;
  const int rc = qvtest::runProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                     "-show_entries", entries, "-of", "default=noprint_wrappers=1:nokey=1",
                                     path.toStdString()},
                                    &out);
  if (rc != 0) return std::string();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

class CellFeaturesE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!qvtest::haveProgram("ffprobe")) GTEST_SKIP() << "ffprobe is missing";
    previewtest::prepare();
    QVPlayInitPlayLib(4, 0, nullptr);
    sim = devsimtest::StartSim(kCellFeaturesSimConfig, "127.0.0.1", 180000);
    ASSERT_TRUE(sim);
    device = devices.addDevice(1);
    ASSERT_TRUE(qvtest::loginToSim(*sim, device, rec, &loginTag, &sdk));
    QJsonObject info;
    ASSERT_TRUE(sdk->getDevRsp(info));
    device->m_paramWrap->init(sdk->getDevType(), info, 0);
    ServiceRegistry::instance().install<QVUserRightApi>(rights);

    store = QVAppSettingItemBase::settings();
    settings = QVAppSettings::instance();
    store->setValue(settings->videoPath.key(), QString::fromStdString(folders.file("video")));
    store->setValue(settings->picturePath.key(), QString::fromStdString(folders.file("picture")));
    store->setValue(settings->recordType.key(), 2);
    store->setValue(settings->captureType.key(), 2);

    window = std::make_unique<QWidget>();
    grid = previewtest::showGrid(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    ServiceRegistry::instance().remove<QVUserRightApi>();
    if (device) device->m_dev = nullptr;
    devBase::destroyDev(&sdk);
    rec.Drain();
    PreviewVideo::m_nOpenTalk = 0;
  }

  PreviewVideoFrame* play(int cell, quint64 no) {
    qvChannelData* ch = devices.channel(1, no);
    ch->m_streamType = 1;
    PreviewVideoFrame* frame = grid->cells().at(cell);
    frame->setChannel(ch, true);
    return frame;
  }
  uint64_t framesSent() const {
    const auto streams = sim->SentStreams();
    return streams.empty() ? 0 : streams.back().framesSent;
  }

  qvtest::ScopedTimeScale scale{10};
  qvtest::TempDir folders;
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  std::shared_ptr<qvtest::RightsStandIn> rights = allRights();
  std::unique_ptr<devsim::DevSimServer> sim;
  DevEventRecorder rec;
  devBase* sdk = nullptr;
  DeviceIteminfo* device = nullptr;
  QVSettingsStore* store = nullptr;
  QVAppSettings* settings = nullptr;
  std::unique_ptr<QWidget> window;
  QVVideoScreen* grid = nullptr;
  int loginTag = 0;
};

}  // namespace

TEST_F(CellFeaturesE2E, ARecordingFromTheControlBarIsAnMp4OfTheStreamInTheRecordFolder) {
  PreviewVideoFrame* frame = play(0, 2);
  ASSERT_TRUE(qvtest::waitUntil([&] { return framesSent() > uint64_t(kFps); }, kSimWaitMs));

  // The pointer on the cell brings its bar; the screenshot shows both.
  QCursor::setPos(frame->mapToGlobal(frame->rect().center()));
  VideoControlBarManager* bar = grid->controlBarManager();
  ASSERT_TRUE(qvtest::waitUntil([&] { return bar->controlBar()->isVisible() && bar->currentFrame() == frame; },
                                kSimWaitMs))
      << "the bar shows on the cell under the pointer";
  QTest::qWait(200);  // lets the bar paint before the grab
  const QImage shot = qvtest::grabXScreen(QString::fromLocal8Bit(std::getenv("DISPLAY")));
  ASSERT_FALSE(shot.isNull());
  const QRect cellArea(frame->mapToGlobal(QPoint(0, 0)), frame->size());
  shot.copy(cellArea).save(previewtest::artifactPath(QStringLiteral("cell_control_bar.png")));

  bar->OnRecordBtnClick();
  ASSERT_TRUE(frame->video()->isRecording());
  EXPECT_EQ(bar->recordPicture(), QStringLiteral("playback/Controlbar_recording"));
  const QString path = frame->video()->recordFilePath();
  EXPECT_TRUE(path.startsWith(QString::fromStdString(folders.file("video")) + "/Manual Record/")) << path.toStdString();
  EXPECT_TRUE(path.endsWith(".mp4"));
  const uint64_t from = framesSent();
  ASSERT_TRUE(qvtest::waitUntil([&] { return framesSent() >= from + kRecordedFrames; }, kSimWaitMs));
  bar->OnRecordBtnClick();
  const uint64_t sentUntilStop = framesSent();
  EXPECT_FALSE(frame->video()->isRecording());
  EXPECT_EQ(bar->recordPicture(), QStringLiteral("playback/Controlbar_record"));
  EXPECT_TRUE(services.notices().contains(QStringLiteral("T265")));
  EXPECT_TRUE(services.notices().contains(path)) << "the path toast";

  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(probe(path, "stream=codec_name"), "h264");
  EXPECT_EQ(probe(path, "stream=width"), "160");
  EXPECT_EQ(probe(path, "stream=height"), "120");
  // Four seconds or more were sent while it recorded; the file starts at a
  // key frame (one a second). A client slowed by a loaded machine may still
  // be taking frames sent before the start, but never more than were sent.
  // The file's length is its frames at the stream's rate.
  const long frames = std::atol(probe(path, "stream=nb_read_frames").c_str());
  EXPECT_GE(frames, long(kRecordedFrames - kFps)) << path.toStdString();
  EXPECT_LE(frames, long(sentUntilStop)) << path.toStdString();
  const double seconds = std::atof(probe(path, "format=duration").c_str());
  EXPECT_NEAR(seconds, double(frames) / kFps, 0.1) << path.toStdString();

  // A snapshot is a PNG of the stream's size in the picture folder.
  bar->OnCaptureBtnClick();
  const QString folder = QString::fromStdString(folders.file("picture")) + "/Manual Capture";
  QString picture;
  ASSERT_TRUE(qvtest::waitUntil(
      [&] {
        const auto days = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (days.isEmpty()) return false;
        const auto files = QDir(days.first().filePath()).entryInfoList({"*.png"}, QDir::Files);
        if (files.isEmpty() || files.first().size() == 0) return false;
        picture = files.first().filePath();
        return true;
      },
      kSimWaitMs));
  EXPECT_TRUE(services.notices().contains(picture));
  EXPECT_EQ(probe(picture, "stream=codec_name"), "png");
  EXPECT_EQ(probe(picture, "stream=width"), "160");
}

TEST_F(CellFeaturesE2E, ARecordingWhoseStopFailsKeepsItsFileAndSaysSo) {
  PreviewVideoFrame* frame = play(0, 1);
  ASSERT_TRUE(qvtest::waitUntil([&] { return framesSent() > uint64_t(kFps); }, kSimWaitMs));
  frame->startOrStopRecord();
  ASSERT_TRUE(frame->video()->isRecording());
  const QString path = frame->video()->recordFilePath();
  const uint64_t from = framesSent();
  ASSERT_TRUE(qvtest::waitUntil([&] { return framesSent() >= from + 2 * kFps; }, kSimWaitMs));
  // The recording ends behind the cell's back: its own stop then fails.
  ASSERT_EQ(sdk->stopRecord(frame->video()->session()), 0);
  ASSERT_TRUE(QFileInfo::exists(path));
  services.notices().clear();
  frame->startOrStopRecord();
  EXPECT_FALSE(frame->video()->isRecording());
  EXPECT_TRUE(QFileInfo::exists(path)) << "the file is kept";
  EXPECT_EQ(services.notices(), QStringList{path}) << "the path toast, in the failure style";
  EXPECT_EQ(probe(path, "stream=codec_name"), "h264");
}

TEST_F(CellFeaturesE2E, ATalkOpenedInASecondCellEndsTheFirst) {
  PreviewVideoFrame* a = play(0, 0);
  PreviewVideoFrame* b = play(1, 1);
  ASSERT_TRUE(qvtest::waitUntil([&] { return sim->Streams() == 2; }, kSimWaitMs));

  a->video()->openTalk();
  ASSERT_TRUE(a->video()->isTalking());
  EXPECT_EQ(PreviewVideo::m_nOpenTalk, 1);
  ASSERT_TRUE(qvtest::waitUntil([&] { return sim->Talks().running && sim->Talks().opened == 1; }, kSimWaitMs));

  QSignalSpy aChanged(a, &PreviewVideoFrame::videoStatusChanged);
  b->video()->openTalk();
  EXPECT_FALSE(a->video()->isTalking());
  EXPECT_EQ(a->video()->talkSession(), nullptr);
  EXPECT_TRUE(b->video()->isTalking());
  EXPECT_EQ(PreviewVideo::m_nOpenTalk, 1);
  EXPECT_GE(aChanged.count(), 1);
  ASSERT_TRUE(qvtest::waitUntil([&] { return sim->Talks().opened == 2 && sim->Talks().running; }, kSimWaitMs));
  QTest::qWait(300);  // a late second open would show as busy
  EXPECT_EQ(sim->Talks().refusedBusy, 0u) << "the device never had two talks";
  EXPECT_TRUE(services.notices().isEmpty()) << services.notices().join(',').toStdString();

  // The device ends the talk: the cell ends it too.
  EXPECT_NE(sim->Command("talk-end").find("ended=1"), std::string::npos);
  EXPECT_TRUE(qvtest::waitUntil([&] { return !b->video()->isTalking(); }, kSimWaitMs));
  EXPECT_EQ(PreviewVideo::m_nOpenTalk, 0);

  // A refused talk leaves the count alone and says so.
  sim->Command("talk-busy on");
  a->video()->openTalk();
  if (a->video()->isTalking()) {
    // The refusal came as a status after the start: the talk ends with it.
    EXPECT_TRUE(qvtest::waitUntil([&] { return !a->video()->isTalking(); }, kSimWaitMs));
  } else {
    EXPECT_TRUE(services.notices().contains(QStringLiteral("T169")));
  }
  EXPECT_EQ(PreviewVideo::m_nOpenTalk, 0);
  sim->Command("talk-busy off");

  // Stopping a talking cell ends its talk at the device.
  b->video()->openTalk();
  ASSERT_TRUE(b->video()->isTalking());
  ASSERT_TRUE(qvtest::waitUntil([&] { return sim->Talks().running; }, kSimWaitMs));
  b->stopPreview();
  EXPECT_FALSE(b->video()->isTalking());
  EXPECT_EQ(PreviewVideo::m_nOpenTalk, 0);
  EXPECT_TRUE(qvtest::waitUntil([&] { return !sim->Talks().running; }, kSimWaitMs));
}

TEST_F(CellFeaturesE2E, SoundIsWantedAudibleMutedAndClosed) {
  PreviewVideoFrame* frame = play(0, 3);
  ASSERT_NE(frame->video()->session(), nullptr);
  PreviewVideo* cell = frame->video();
  QSignalSpy changed(cell, &PreviewVideo::videoStatusChanged);

  frame->openOrCloseSound(true);
  EXPECT_TRUE(cell->isSoundWanted());
  EXPECT_TRUE(cell->isSoundAudible());
  // Muted while another cell has the sound: still wanted.
  frame->openSoundSwitchVideo(false);
  EXPECT_TRUE(cell->isSoundWanted());
  EXPECT_FALSE(cell->isSoundAudible());
  EXPECT_EQ(changed.count(), 1);
  frame->openSoundSwitchVideo(true);
  EXPECT_TRUE(cell->isSoundAudible());
  frame->openSoundSwitchVideo(false);
  // Closing a muted cell clears both.
  cell->openOrCloseSound();
  EXPECT_FALSE(cell->isSoundWanted());
  EXPECT_FALSE(cell->isSoundAudible());
  EXPECT_EQ(changed.count(), 3);
  // A cell that does not play takes no sound.
  frame->stopPreview();
  cell->openSound();
  EXPECT_FALSE(cell->isSoundWanted());
}
