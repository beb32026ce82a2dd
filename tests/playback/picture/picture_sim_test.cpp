// The picture service against the simulator, through a real device object:
// the device's picture channel carries the page requests, the device object
// hands the replies on to the service, and the pictures read back as the
// simulator's stored pictures of the asked span. A refusing device gives
// the failure path: no signal, the list emptied, the total kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/ServiceRegistry.h"
#include "core/sim/SimDevice.h"
#include "core/sim/SimDeviceWait.h"
#include "devsim/DevSimServer.h"
#include "devsim/DevSimServices.h"
#include "playback/PlaybackTestSupport.h"
#include "playback/picture/DevicePicture.h"
#include "playback/picture/PictureSimSupport.h"
#include "playback/picture/PictureTestSupport.h"
#include "playback/picture/QVPicOperateObj.h"
#include "playback/picture/QVPicPlayBackWidget.h"
#include "playback/picture/QVPlayBackImageWidget.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr int kStored = 61;
using qvtest::kSimWaitMs;
const char* const kSimConfig =
    "[device]\nchannels=2\n[user admin]\npassword=admin1\nadmin=1\n"
    "[pictures]\nstored=61\ninterval_s=60\n";

class PictureSim : public pbtest::PlaybackTest {
 protected:
  void SetUp() override {
    sim = devsimtest::StartSim(kSimConfig, "127.0.0.1", 120000);
    ASSERT_TRUE(sim);
    ASSERT_TRUE(qvtest::loginToSim(*sim, &device, rec, &loginTag, &sdk));
    // What the device object does after a login to a device with picture
    // playback and without face support: it opens the picture channel.
    QSignalSpy link(&device, &DeviceIteminfo::faceLinkStatus);
    device.adoptPictureSession(DevSessionHandle::startHumanFaceParam(sdk, &device, &device));
    ASSERT_TRUE(device.pictureSession());
    device.m_picPlaybackOpen = true;
    ASSERT_TRUE(qvtest::waitUntil(
        [&] { return !link.isEmpty() && link.last().at(0).toJsonObject().value("status") == "success"; }, kSimWaitMs));
    ServiceRegistry::instance().install<QVPictureReplyApi>(std::shared_ptr<QVPicOperateObj>(&service, [](auto*) {}));
    ASSERT_EQ(Model_ServiceLocator::service<QVPicOperateObj>(), &service);
    service.SetPicPlayBackParam(QStringLiteral("2024-05-01 00:00:00"), QStringLiteral("2024-05-01 23:59:59"),
                                QJsonArray{0}, 0xFFFFFFFFULL, &device);
  }
  void TearDown() override {
    ServiceRegistry::instance().remove<QVPictureReplyApi>();
    device.adoptPictureSession(DevSessionHandle());
    device.m_dev = nullptr;
    devBase::destroyDev(&sdk);
    rec.Drain();
  }
  std::vector<devsim::PicturePageServed> served() const {
    return sim->Services().Alarms().PicturePagesServed();
  }
  // Asks for the page and waits for its pictures.
  ::testing::AssertionResult askPage(int page) {
    QSignalSpy pages(&service, &QVPicOperateObj::updatePlayBackPicForPageReq);
    service.getPlayBackPicForPage(page);
    if (!qvtest::waitUntil([&] { return !pages.isEmpty(); }, kSimWaitMs))
      return ::testing::AssertionFailure() << "no pictures for page " << page;
    return ::testing::AssertionSuccess();
  }
  // The counters the service's pictures show, after checking each is of
  // channel 0 by its field and by its picture.
  std::vector<int> counters() const {
    std::vector<int> out;
    for (const QJsonObject& picture : service.m_pictures) {
      EXPECT_EQ(picture.value(QStringLiteral("Channel")).toInt(-1), 0);
      const QByteArray bytes = DevicePicture::decodeImage(picture.value(QStringLiteral("Image")));
      const devsim::PictureReading reading = pictest::readPicture(bytes);
      EXPECT_TRUE(reading.ok);
      EXPECT_EQ(reading.channel, 0);
      out.push_back(reading.counter);
    }
    return out;
  }

  std::unique_ptr<devsim::DevSimServer> sim;
  DeviceIteminfo device;
  DevEventRecorder rec;
  int loginTag = 0;
  devBase* sdk = nullptr;
  QVPicOperateObj service;
};

TEST_F(PictureSim, PagesOfThirtyReadBackAsTheStoredPictures) {
  QSignalSpy totals(&service, &QVPicOperateObj::updatePicPageCountReq);
  ASSERT_TRUE(askPage(0));
  EXPECT_EQ(service.m_total, kStored);
  ASSERT_EQ(totals.count(), 1);
  EXPECT_EQ(totals.at(0).at(0).toInt(), kStored);
  EXPECT_EQ(counters(), pictest::counterSpan(0, 30));
  // The pictures' times: the first at 08:00:00, a minute apart.
  EXPECT_EQ(DevicePicture::pictureTime(service.m_pictures[1].value(QStringLiteral("Time")).toArray()),
            QDateTime(QDate(2024, 5, 1), QTime(8, 1, 0)));

  ASSERT_TRUE(askPage(1));
  EXPECT_EQ(counters(), pictest::counterSpan(30, 60));
  ASSERT_TRUE(askPage(2));
  EXPECT_EQ(counters(), pictest::counterSpan(60, 61));

  const std::vector<devsim::PicturePageServed> pages = served();
  ASSERT_EQ(pages.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages[i].request.firstIndex, 30 * i);
    EXPECT_EQ(pages[i].request.endIndex, 30 * i + 30);
    EXPECT_EQ(pages[i].request.channels, std::vector<uint32_t>{0});
    EXPECT_EQ(pages[i].request.startTime, "2024-05-01 00:00:00");
  }
  // The simulator's text log shows each span.
  EXPECT_EQ(pictest::loggedPictureSpans(*sim),
            (std::vector<std::string>{"pictures=0-30", "pictures=30-60", "pictures=60-90"}));
}

TEST_F(PictureSim, AFilledGridShowsThePageAndSavesAPicture) {
  ASSERT_TRUE(askPage(1));
  QVPicPlayBackWidget grid;
  grid.AddPlayBackPicWidget(service.m_pictures);
  ASSERT_EQ(grid.tiles().size(), 30);
  // The grid as the page shows it, kept for a look.
  grid.setStyleSheet(QStringLiteral("QVPicPlayBackWidget { background: #ebedef; }"));
  grid.setAttribute(Qt::WA_StyledBackground);
  grid.resize(1100, 900);
  grid.show();
  ASSERT_TRUE(qvtest::waitUntil([&] { return grid.isVisible(); }, kSimWaitMs));
  QDir().mkpath(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/playback-pictures")));
  grid.grab().save(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/playback-pictures/second-page.png")));
  QVPlayBackImageWidget* tile = grid.tiles()[4];
  EXPECT_EQ(tile->captionText(), QStringLiteral("[CH1]"));
  EXPECT_EQ(tile->timeText(), QStringLiteral("2024-05-01 08-34-00"));
  pictest::ScopedCaptureFolder captures(2);
  tile->DownLoadPic();
  ASSERT_EQ(captures.downloads().size(), 1);
  const QImage saved(captures.downloads().at(0));
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
            QImage::fromData(tile->picture()).convertToFormat(QImage::Format_RGB32));
  const devsim::PictureReading reading = pictest::readPicture(tile->picture());
  EXPECT_EQ(reading.counter, 34);
}

TEST_F(PictureSim, ARefusingDeviceLeavesTheTotalAndSendsNoSignal) {
  ASSERT_TRUE(askPage(0));
  ASSERT_EQ(service.m_pictures.size(), 30);
  ASSERT_EQ(sim->Command("pic-page-result 5"), "ok");
  QSignalSpy totals(&service, &QVPicOperateObj::updatePicPageCountReq);
  QSignalSpy pages(&service, &QVPicOperateObj::updatePlayBackPicForPageReq);
  service.getPlayBackPicForPage(1);
  // The refusal empties the list when it arrives.
  ASSERT_TRUE(qvtest::waitUntil([&] { return service.m_pictures.isEmpty(); }, kSimWaitMs));
  EXPECT_EQ(totals.count(), 0);
  EXPECT_EQ(pages.count(), 0);
  EXPECT_EQ(service.m_total, kStored);
  ASSERT_EQ(served().size(), 2u);
  EXPECT_EQ(served()[1].result, 5);
  EXPECT_TRUE(served()[1].sent.empty());
  const std::string listed = sim->Command("pic-pages");
  EXPECT_NE(listed.find("ok 2\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("first=30 last=60 result=5 total=0 sent=0"), std::string::npos) << listed;

  ASSERT_EQ(sim->Command("pic-page-result 0"), "ok");
  ASSERT_TRUE(askPage(1));
  EXPECT_EQ(counters(), pictest::counterSpan(30, 60));
}

}  // namespace
