// The page's clip, download and fisheye commands against the device
// simulator on the X server, driven through the page as the operator does
// (record format MP4): a day search fills the time line, then
//  - by time: clip mode, a drag over rows 0 to 3 marking two minutes from a
//    key frame, the clip button again and Download: four files of 120 s whose
//    first pictures show the simulator's frame at the span's begin;
//  - by file: three files of window 0 checked, the simulator cutting the
//    second: the other two complete, the second failed with no file left;
//  - fisheye: the button puts the fisheye window in the grid's place, a
//    panel mode dewarps the picture, the button gives the grid back and the
//    windows play on.
// Screenshots go to artifacts/<journey>/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "core/services/Model_ServiceLocator.h"
#include "core/sim/SimDevice.h"
#include "devsim/DevSimPicture.h"
#include "devsim/DevSimServer.h"
#include "playback/download/DownloadTestSupport.h"
#include "playback/download/QVPBDownloadFileModel.h"
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"
#include "playback/fisheye/Widget_Playback_Fisheye.h"
#include "playback/grid/Widget_Playback_Videos.h"
#include "playback/page/PageFixture.h"
#include "playback/search/RecordSearch.h"
#include "playbackparts/TimeLineView.h"
#include "sdk/base/QVFrameHead.h"
#include "settings/QVAppSettings.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XScreenGrab.h"
#include "support/TimeScale.h"
#include "ui_Widget_Playback_DownloadRecord_Cut.h"
#include "ui_Widget_Playback_DownloadRecord_File.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "widgets/video/Widget_Video.h"

namespace pbpage {
namespace {

constexpr int kJourneyWaitMs = 60000;
constexpr int kFps = 25;
constexpr int kSide = 128;  // picture side: the counter digits read back

// Channels 0 to 3: five minutes from 10:00; channel 4: three files of eight
// seconds; channel 5: a fisheye camera.
const char* const kJourneySimConfig =
    "[device]\nname = Journeys\nchannels = 6\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 128\nheight = 128\nfps = 25\ngop = 25\n"
    "[sub]\nwidth = 64\nheight = 64\nfps = 25\ngop = 25\n"
    "[channel 5]\nfisheye = 1\n"
    "[records]\n"
    "recording = 0 2024-06-10 10:00:00 300 1\n"
    "recording = 1 2024-06-10 10:00:00 300 1\n"
    "recording = 2 2024-06-10 10:00:00 300 1\n"
    "recording = 3 2024-06-10 10:00:00 300 1\n"
    "recording = 4 2024-06-10 10:00:00 8 1\n"
    "recording = 4 2024-06-10 10:01:00 8 1\n"
    "recording = 4 2024-06-10 10:02:00 8 1\n"
    "recording = 5 2024-06-10 10:00:00 300 1\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

const QDate kDay(2024, 6, 10);

// The counter of the first picture ffmpeg decodes from the file (format:
// empty to probe it, "h264" for a raw stream); -1 when unreadable.
int firstPictureCounter(const QString& path, const char* format) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("first.yuv"));
  std::vector<std::string> argv{"ffmpeg", "-v", "error", "-y"};
  if (format[0] != '\0') argv.insert(argv.end(), {"-f", format});
  argv.insert(argv.end(), {"-i", path.toStdString(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p",
                           out.toStdString()});
  if (qvtest::runProcess(argv) != 0) return -1;
  QFile file(out);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray yuv = file.readAll();
  if (yuv.size() != kSide * kSide * 3 / 2) return -1;
  const auto* y = reinterpret_cast<const uint8_t*>(yuv.constData());
  const uint8_t* u = y + kSide * kSide;
  const uint8_t* v = u + kSide * kSide / 4;
  const devsim::PictureReading r =
      devsim::ReadChannelPicture({y, u, v, kSide, kSide / 2, kSide / 2, kSide, kSide});
  return r.ok ? r.counter : -1;
}

QString artifactDir(const char* journey) {
  const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/")) + QLatin1String(journey);
  QDir().mkpath(dir);
  return dir;
}

QImage screenshot(const char* journey, const char* step) {
  QApplication::processEvents();
  const QImage shot = qvtest::grabXScreen(QString::fromLocal8Bit(std::getenv("DISPLAY")));
  EXPECT_FALSE(shot.isNull());
  shot.save(artifactDir(journey) + QLatin1Char('/') + QLatin1String(step) + QStringLiteral(".png"));
  return shot;
}

// The share of sampled pixels of the widget's area that differ clearly
// between two screen grabs.
double changedShare(const QImage& a, const QImage& b, QWidget* area) {
  const QRect r(area->mapToGlobal(QPoint(0, 0)), area->size());
  int changed = 0, all = 0;
  for (int y = r.top(); y <= r.bottom(); y += 4)
    for (int x = r.left(); x <= r.right(); x += 4) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      ++all;
      if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 90)
        ++changed;
    }
  return all > 0 ? double(changed) / all : 0.0;
}

class PageJourney : public PageTest, protected qvtest::SimDevice {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    PageTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    dltest::setRecordFolder(m_folder.path(), 2);  // MP4
    ASSERT_TRUE(startSimDevice(kJourneySimConfig, device()));
    showPage();
  }
  void TearDown() override {
    if (!std::getenv("DISPLAY")) return;
    m_pagePtr.reset();  // the sessions end with the windows
    stopSimDevice(device());
    PageTest::TearDown();
  }

  void showPage() {
    page().timeCtrl()->setFixedWidth(1400);  // 100 pixels a tick
    page().calendar()->setSelectDate(kDay);
    page().setGeometry(0, 0, 1880, 1000);
    page().show();
    ASSERT_TRUE(qvtest::waitUntil([&] { return page().isVisible(); }, kJourneyWaitMs));
  }

  // The page built again with the fisheye edition flag on.
  void rebuildWithFisheye() {
    QVAppSettings::instance()->setEdition(QVEditionFlag::fisheyeEdition, true);
    m_pagePtr.reset();
    m_pagePtr = std::make_unique<Widget_Playback>(nullptr);
    showPage();
  }

  // Checks the channels in the tree and runs the page's day search to its
  // end; window n gets the n-th channel.
  void searchDay(std::initializer_list<quint64> channels) {
    for (quint64 no : channels) check(pbwindow::kDevice, no);
    markSelectedDay();
    page().searchRecFilesByDay();
    ASSERT_TRUE(qvtest::waitUntil(
        [&] { return page().waitDialog() == nullptr && !page().recordSearch()->isRunning(); }, kJourneyWaitMs))
        << "the search did not end";
    for (int n = 0; n < int(channels.size()); ++n)
      ASSERT_GT(page().timeCtrl()->getAllRecFilesCount(n), 0) << "window " << n;
  }

  int xOf(const QTime& t) {
    return page().timeCtrl()->ChangeTimeToPos(t.hour(), t.minute(), t.second()) + TimeLine::kScaleLeft;
  }

  // The simulator's frame counter at the time on the channel's main stream.
  int simCounterAt(int channel, const DateTime& t) {
    const uint64_t us = dltest::utcUs(t);
    const auto frames = sim->RecordedFrames(uint32_t(channel), 0, us, us + 1000000);
    if (frames.empty() || frames[0].size() <= sizeof(QVFrameHead)) return -1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("key.h264"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return -1;
    file.write(reinterpret_cast<const char*>(frames[0].data() + sizeof(QVFrameHead)),
               qint64(frames[0].size() - sizeof(QVFrameHead)));
    file.close();
    return firstPictureCounter(path, "h264");
  }

  qvtest::ScopedTimeScale scale{10};
  QTemporaryDir m_folder;
};

TEST_F(PageJourney, ByTimeFourWindowsWriteTheMarkedTwoMinutes) {
  searchDay({0, 1, 2, 3});
  ASSERT_EQ(page().currentLayout(), 1);
  ASSERT_EQ(page().currentWindow(), at(0));
  Widget_Playback_TimeCtrl* line = page().timeCtrl();
  // Scale from 10:00 at five minutes a tick: three seconds a pixel. An hour
  // a tick, ten ticks later, then finer (the hour stays).
  line->btnZoomOut();
  for (int i = 0; i < 10; ++i) line->btnForward();
  for (int i = 0; i < 4; ++i) line->btnZoomOut();
  ASSERT_EQ(line->view().start, QTime(10, 0));
  ASSERT_EQ(line->view().minPerTick, 5);
  ASSERT_EQ(line->view().tickWidth, 100);

  button("m_pBtnClipVideo")->click();
  ASSERT_TRUE(page().isClipVideo());
  QApplication::processEvents();  // painted: the rows with records are known
  const QTime from(10, 1, 0), to(10, 3, 0);  // 10:01:00 is a key frame (one a second)
  pbtest::drag(line, {xOf(from), 40}, {{xOf(to), 110}});
  ASSERT_EQ(line->getCutStartTime(), from);
  ASSERT_EQ(line->getCutEndTime(), to);
  ASSERT_EQ(line->GetCutCheckCount(), 0x0F);
  screenshot("clip-by-time", "1-marked");

  QStringList files;
  bool revealable = true;
  qvtest::ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* d) {
    auto* body = qobject_cast<Widget_Playback_DownloadRecord_Cut*>(static_cast<Dialog_Base*>(d)->getMainWidget());
    ASSERT_NE(body, nullptr);
    d->move(100, 100);
    screenshot("clip-by-time", "2-dialog");
    body->form()->m_pBtnDownload->click();
    EXPECT_TRUE(body->isRunning());
    EXPECT_TRUE(qvtest::waitUntil([&] { return !body->isRunning(); }, kJourneyWaitMs)) << "the download did not end";
    screenshot("clip-by-time", "3-done");
    for (int w = 0; w < 4; ++w) {
      files << body->downloadFileName(w);
      EXPECT_EQ(body->progressBar(w)->value(), 100) << w;
      revealable = revealable && body->openButton(w)->isEnabled();
    }
    d->done(-1);
  });
  button("m_pBtnClipVideo")->click();
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_FALSE(page().isClipVideo());
  EXPECT_TRUE(revealable) << "reveal buttons enabled";

  ASSERT_EQ(files.size(), 4);
  const DateTime begin = Model_ServiceLocator::getDateTime(QStringLiteral("2024-06-10 10:01:00"));
  for (int w = 0; w < 4; ++w) {
    SCOPED_TRACE(w);
    const QString& path = files[w];
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).fileName().contains(QStringLiteral("20240610100100"))) << "named by the begin";
    EXPECT_EQ(files.count(path), 1) << "one file per channel";
    const dltest::Probe p = dltest::probe(path);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codec, "h264");
    EXPECT_NEAR(p.durationS, 120.0, 1.0 / kFps) << "within one frame";
    const int expected = simCounterAt(w, begin);
    ASSERT_GE(expected, 0) << "the simulator's frame was not read";
    EXPECT_EQ(firstPictureCounter(path, ""), expected);
  }
}

TEST_F(PageJourney, ByFileTheCutFileFailsAndTheOthersComplete) {
  searchDay({4});
  ASSERT_EQ(page().timeCtrl()->getAllRecFilesCount(0), 3);
  ASSERT_TRUE(button("m_pBtnDownload")->isEnabled());
  QList<_recfile_info_t>* files = page().timeCtrl()->getAllRecFiles(0);

  QStringList paths;
  QList<int> states;
  int leftInFolder = -1;
  qvtest::ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* d) {
    auto* body = qobject_cast<Widget_Playback_DownloadRecord_File*>(static_cast<Dialog_Base*>(d)->getMainWidget());
    ASSERT_NE(body, nullptr);
    QVPBDownloadFileModel* model = body->model();
    for (int row : {0, 1, 2}) model->setData(model->index(row, 0), 2, QVPBDownloadFileModel::CheckedRole);
    // Once the first file is finished, the device cuts every stream of the
    // next one (the SDK tries each file six times).
    bool armed = false;
    QObject::connect(model, &QAbstractItemModel::dataChanged, body, [&] {
      if (armed || files->at(0).nDownloadState != QVPBDownloadFileModel::Finished) return;
      armed = true;
      EXPECT_EQ(sim->Command("cut-after 30 6").rfind("ok", 0), 0u);
    });
    d->move(100, 100);
    body->form()->m_pBtnDownload->click();
    EXPECT_TRUE(body->isRunning());
    EXPECT_EQ(Model_ServiceLocator::getPlaybackVideoPath(), m_folder.path()) << "shared while running";
    EXPECT_TRUE(qvtest::waitUntil([&] { return !body->isRunning(); }, kJourneyWaitMs)) << "the download did not end";
    screenshot("download-by-file", "1-done");
    EXPECT_TRUE(body->form()->m_pBtnDownload->isEnabled()) << "idle again";
    for (int row = 0; row < 3; ++row) {
      paths << model->data(model->index(row, QVPBDownloadFileModel::PathColumn), QVPBDownloadFileModel::PathRole)
                   .toString();
      states << files->at(row).nDownloadState;  // the records of the time line
    }
    QDir days(m_folder.path() + QStringLiteral("/Download Record"));
    leftInFolder = 0;
    for (const QString& day : days.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      leftInFolder += QDir(days.filePath(day)).entryList(QDir::Files).size();
    d->done(-1);
  });
  button("m_pBtnDownload")->click();
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_TRUE(Model_ServiceLocator::getPlaybackVideoPath().isEmpty()) << "closing resets the shared folder";

  ASSERT_EQ(paths.size(), 3);
  EXPECT_EQ(states, (QList<int>{QVPBDownloadFileModel::Finished, QVPBDownloadFileModel::Failed,
                                QVPBDownloadFileModel::Finished}));
  EXPECT_TRUE(paths[1].isEmpty());
  EXPECT_EQ(leftInFolder, 2) << "no file of the cut download is left";
  for (int row : {0, 2}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(QFileInfo(paths[row]).isFile()) << paths[row].toStdString();
    const dltest::Probe p = dltest::probe(paths[row]);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codec, "h264");
    const auto& r = files->at(row).detail;
    EXPECT_EQ(p.frames,
              static_cast<long>(sim->RecordedFrames(4, 0, dltest::utcUs(r.begin), dltest::utcUs(r.end) + 1000000).size()));
  }
}

TEST_F(PageJourney, FisheyeTakesTheGridsPlaceDewarpsAndGivesTheGridBack) {
  rebuildWithFisheye();
  ASSERT_NE(page().fisheye(), nullptr);
  searchDay({5, 0});
  button("m_pBtnPlayAll")->click();
  ASSERT_TRUE(qvtest::waitUntil([&] { return at(0)->m_bPlaying && at(1)->m_bPlaying; }, kJourneyWaitMs));
  // At once, before the windows' clocks have read a play time: they resume
  // from the start of their spans.
  at(0)->setSelected(true);
  ASSERT_TRUE(qvtest::waitUntil([&] { return button("m_pBtnFisheye")->isEnabled(); }, kJourneyWaitMs));
  screenshot("fisheye", "1-grid");

  button("m_pBtnFisheye")->click();
  Widget_Playback_Fisheye* fish = page().fisheye();
  auto* stack = page().findChild<QStackedWidget*>(QStringLiteral("m_pVideosStackedWidget"));
  EXPECT_EQ(stack->currentWidget(), fish);
  EXPECT_FALSE(at(0)->m_bPlaying);
  EXPECT_FALSE(at(1)->m_bPlaying);
  ASSERT_TRUE(fish->videoWidget()->m_bPlaying);
  ASSERT_TRUE(qvtest::waitUntil(
      [&] { return fish->videoWidget()->timeText().startsWith(QStringLiteral("2024-06-10 10:")); }, kJourneyWaitMs))
      << fish->videoWidget()->timeText().toStdString();
  Widget_Video* video = fish->videoWidget()->video();
  QImage circle;
  ASSERT_TRUE(qvtest::waitUntil(
      [&] {
        circle = screenshot("fisheye", "2-circle");
        return !circle.isNull() && changedShare(circle, QImage(circle.size(), circle.format()), video) > 0.2;
      },
      kJourneyWaitMs))
      << "no picture";

  // Ceiling, seventh button: the 360-degree panorama unrolls the circle.
  fish->modePanel()->pageButtons(0).at(6)->click();
  EXPECT_NE(fish->fisheyeMode(), 0);
  QImage panorama;
  EXPECT_TRUE(qvtest::waitUntil(
      [&] {
        panorama = screenshot("fisheye", "3-panorama");
        return changedShare(circle, panorama, video) > 0.3;
      },
      kJourneyWaitMs))
      << "the picture was not dewarped";

  static_cast<QAbstractButton*>(fish->control("fisheyeBtn"))->click();
  EXPECT_EQ(stack->currentWidget(), page().grid());
  EXPECT_FALSE(page().timeCtrl()->isHidden());
  EXPECT_TRUE(qvtest::waitUntil([&] { return at(0)->m_bPlaying && at(1)->m_bPlaying; }, kJourneyWaitMs))
      << "the windows resume";
  for (int n : {0, 1})
    EXPECT_TRUE(qvtest::waitUntil(
        [&] { return at(n)->timeText().startsWith(QStringLiteral("2024-06-10 10:")); }, kJourneyWaitMs))
        << "window " << n << " shows no play time: " << at(n)->timeText().toStdString();
  screenshot("fisheye", "4-grid-again");
}

}  // namespace
}  // namespace pbpage
