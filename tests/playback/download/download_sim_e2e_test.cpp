// Both downloads against the device simulator, through a real device object
// logged in to it and the dialogs as the operator runs them (record format
// MP4): by file, three files of a day search with the simulator cutting the
// second one every time it is sent; by time, the same two minutes of two
// windows at once. The files are read by ffprobe.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QPushButton>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/sim/SimDevice.h"
#include "devsim/DevSimServer.h"
#include "playback/download/DownloadSizes.h"
#include "playback/download/DownloadTestSupport.h"
#include "playback/download/QVPBDownloadFileModel.h"
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"
#include "support/TimeScale.h"
#include "support/qt/QtTestWait.h"
#include "tools/devsim/SimStart.h"
#include "ui_Widget_Playback_DownloadRecord_Cut.h"
#include "ui_Widget_Playback_DownloadRecord_File.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/DevSessionHandle.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace {

using Model = QVPBDownloadFileModel;
// Upper limit in milliseconds for one wait, not a delay: a wait ends as soon as its condition
// holds. Reaching the limit fails the test, or makes search() return an empty list.
constexpr int kWaitMs = 60000;
// Must equal the fps in kSimConfig, since the length check takes one frame, 1 / 25 s, as its
// tolerance.
constexpr int kFps = 25;

// Channel 0: three files of eight seconds; channels 1 and 2: five minutes.
const char* const kSimConfig =
    "[device]\nname = Downloads\nchannels = 3\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 64\nheight = 64\nfps = 25\ngop = 25\n"
    "[sub]\nwidth = 64\nheight = 64\nfps = 25\ngop = 25\n"
    "[records]\n"
    "recording = 0 2024-06-10 10:00:00 8 1\n"
    "recording = 0 2024-06-10 10:01:00 8 1\n"
    "recording = 0 2024-06-10 10:02:00 8 1\n"
    "recording = 1 2024-06-10 10:00:00 300 1\n"
    "recording = 2 2024-06-10 10:00:00 300 1\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

// Reads the times of the search results and the test's own spans the same way, so that both can be
// compared and cut against each other.
DateTime deviceTime(const QString& text) { return Model_ServiceLocator::getDateTime(text); }

// Puts a device object logged in to the simulator in place of the base's fake one. A test first
// searches a channel's day, gives the found records to a dialog and lets the dialog's own timers
// drive the run while it waits.
class DownloadSim : public dltest::DownloadDialogTest {
 protected:
  // The simulator must be up before the login. When an ASSERT here fails, the test body is skipped
  // but TearDown still runs, so TearDown has to cope with a null sdk.
  void SetUp() override {
    DownloadDialogTest::SetUp();
    // The real free space of the test's folder.
    DownloadSizes::setFreeSpaceQuery(nullptr);
    sim = devsimtest::StartSim(kSimConfig, "127.0.0.1", 240000);
    ASSERT_NE(sim, nullptr);
    // The fake device is taken off the channel data before the login, which supplies the real one.
    device->m_dev = nullptr;
    ASSERT_TRUE(qvtest::loginToSim(*sim, device, rec, &loginTag, &sdk));
  }
  // Taken down from the user to the used: the searches opened on sdk, the pointer to it in device,
  // sdk itself, then the simulator it was connected to.
  void TearDown() override {
    searches.clear();
    device->m_dev = nullptr;
    if (sdk) devBase::destroyDev(&sdk);
    sim.reset();
    DownloadDialogTest::TearDown();
  }

  // The day's files of a channel as the day search gives them; the search
  // stays open, as the page keeps it, so that its indexes stay valid.
  QList<_recfile_info_t> search(int channelNo) {
    // The record type 4294967295 is larger than a 32-bit int can hold, so it is written as a
    // double, which represents it exactly.
    QJsonObject request{{"channel", channelNo},
                        {"record type", 4294967295.0},
                        {"stream type", "main stream"},
                        {"begin time", "2024-06-10 00:00:00"},
                        {"end time", "2024-06-10 23:59:59"}};
    // Kept in a named variable because constData() points into it and must stay valid during the
    // call below.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // The recorder keeps the events of earlier searches. Waiting and reading from this position on
    // keeps a second search from taking the first one's end or records for its own.
    const size_t from = rec.Events().size();
    searches.push_back(DevSessionHandle::searchRecordByDay(sdk, {&rec, &searchTag, json.constData()}));
    QList<_recfile_info_t> found;
    // A search that could not be opened gives an empty list, as does one that does not end in
    // time; the callers assert the number of records.
    if (!searches.back()) return found;
    // A search event without data marks the end of the results, so the records are complete once
    // it has arrived.
    if (rec.WaitFor([](const RecordedEvent& e) { return e.type == EVT_RECORD_SEARCH_DAY && !e.hasData; }, kWaitMs,
                    from) < 0)
      return found;
    for (const RecordedEvent& e : rec.Of(EVT_RECORD_SEARCH_DAY, from)) {
      // The closing event and data without an index describe no file and are passed over.
      if (!e.hasData || !e.json.isMember("index")) continue;
      // One text holds both times as "begin - end"; section 0 is the begin and section 1 the end.
      const QString time = QString::fromStdString(e.json["time"].asString());
      _recfile_info_t r;
      r.nFileIndex = e.json["index"].asInt();
      r.detail.begin = deviceTime(time.section(" - ", 0, 0));
      r.detail.end = deviceTime(time.section(" - ", 1, 1));
      r.detail.recordType = e.json["type"].asUInt();
      r.detail.fileSize = e.json["size"].asUInt();
      found.append(r);
    }
    return found;
  }

  // A member rather than a local in SetUp, so that it is in force before the simulator starts and
  // until after TearDown.
  qvtest::ScopedTimeScale scale{10};
  std::unique_ptr<devsim::DevSimServer> sim;
  DevEventRecorder rec;
  devBase* sdk = nullptr;
  int loginTag = 0, searchTag = 0;
  // Holds the search handles open until TearDown.
  std::vector<DevSessionHandle> searches;
};

// The timing of the cut decides the result: set before row 0 is finished it would hit the wrong
// file, so it is hooked to the model's own change signal.
TEST_F(DownloadSim, ByFileTheCutFileFailsAndTheOthersAreComplete) {
  QList<_recfile_info_t> files = search(0);
  ASSERT_EQ(files.size(), 3);
  Widget_Playback_DownloadRecord_File dialog;
  dialog.SetChannelInfo(channelOf(0), &files);
  for (int row : {0, 1, 2}) dialog.model()->setData(dialog.model()->index(row, 0), 2, Model::CheckedRole);
  // Once the first file is finished, the device cuts every stream of the
  // next one (the SDK tries each file six times).
  bool armed = false;
  QObject::connect(dialog.model(), &QAbstractItemModel::dataChanged, [&] {
    // The signal comes for each progress and state change. The flag makes the command go out once,
    // at the first change that finds row 0 Finished.
    if (armed || files[0].nDownloadState != Model::Finished) return;
    armed = true;
    // rfind with position 0 looks at the start of the reply alone, so 0 means that it begins with
    // "ok".
    EXPECT_EQ(sim->Command("cut-after 30 6").rfind("ok", 0), 0u);
  });
  dialog.downloadFile();
  ASSERT_TRUE(dialog.isRunning()) << notices().join(", ").toStdString();
  EXPECT_EQ(Model_ServiceLocator::getPlaybackVideoPath(), folder());
  // No tick is called by hand here: the wait lets the dialog's timers and the device's events run.
  ASSERT_TRUE(qvtest::waitUntil([&] { return !dialog.isRunning(); }, kWaitMs));
  EXPECT_TRUE(dialog.form()->m_pBtnDownload->isEnabled()) << "idle again";
  EXPECT_EQ(files[0].nDownloadState, Model::Finished);
  EXPECT_EQ(files[1].nDownloadState, Model::Failed);
  EXPECT_EQ(files[2].nDownloadState, Model::Finished);
  for (int row : {0, 2}) {
    SCOPED_TRACE(row);
    const QString path =
        dialog.model()->data(dialog.model()->index(row, Model::PathColumn), Model::PathRole).toString();
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_TRUE(path.startsWith(folder()));
    const dltest::Probe p = dltest::probe(path);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codec, "h264");
    const auto& r = files[row].detail;
    // The file must hold as many frames as the simulator has for that span. The span's end is
    // moved on by 1000000 microseconds so that frames within the last second are counted too.
    EXPECT_EQ(p.frames,
              static_cast<long>(sim->RecordedFrames(0, 0, dltest::utcUs(r.begin), dltest::utcUs(r.end) + 1000000).size()));
  }
  EXPECT_FALSE(dialog.model()->data(dialog.model()->index(1, Model::PathColumn), Model::PathRole).isValid());
  QDir days(folder() + QStringLiteral("/Download Record"));
  int written = 0;
  // Counts the files in each day folder. Rows 0 and 2 account for two; a partial file of row 1
  // would make three.
  for (const QString& day : days.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    written += QDir(days.filePath(day)).entryList(QDir::Files).size();
  EXPECT_EQ(written, 2) << "no file of the cut download is left";
}

// Each channel has one record from 10:00 to 10:05 and the span is 10:01 to 10:03, so a download of
// the whole record would last 300 s instead of 120.
TEST_F(DownloadSim, ByTimeTwoWindowsWriteTwoMinutesEach) {
  QList<_recfile_info_t> window0 = search(1);
  QList<_recfile_info_t> window1 = search(2);
  ASSERT_EQ(window0.size(), 1);
  ASSERT_EQ(window1.size(), 1);
  qvChannelData* second = channelOf(2);
  Widget_Playback_DownloadRecord_Cut dialog;
  const DateTime begin = deviceTime("2024-06-10 10:01:00");
  const DateTime end = deviceTime("2024-06-10 10:03:00");
  QVDownload_Cut a = makeDownloadCut(0, begin, end, channelOf(1), &window0);
  // The second window gets its times swapped, end first. It must still produce the same two
  // minutes and a file named by 10:01.
  QVDownload_Cut b = makeDownloadCut(1, end, begin, second, &window1);
  dialog.SetCutInfo(a);
  dialog.SetCutInfo(b);
  dialog.InitDownloadWnd();
  dialog.downloadFile();
  ASSERT_TRUE(dialog.isRunning()) << notices().join(", ").toStdString();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !dialog.isRunning(); }, kWaitMs));
  for (int w : {0, 1}) {
    SCOPED_TRACE(w);
    EXPECT_EQ(dialog.progressBar(w)->value(), 100);
    EXPECT_TRUE(dialog.openButton(w)->isEnabled());
    const QString path = dialog.downloadFileName(w);
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).fileName().contains("20240610100100")) << "named by the span's begin";
    const dltest::Probe p = dltest::probe(path);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codec, "h264");
    // At 25 frames a second the tolerance is 0.04 s, so 119.96 to 120.04 s passes.
    EXPECT_NEAR(p.durationS, 120.0, 1.0 / kFps) << "within one frame";
  }
  // Both names contain the same begin time, so something else has to keep the two windows from
  // writing to one file.
  EXPECT_NE(dialog.downloadFileName(0), dialog.downloadFileName(1));
}

}  // namespace
