// The picture mode of the playback page on the X server against the device
// simulator: a device object logs in to a simulator that keeps 61 pictures
// per channel and announces picture playback, so the device object opens
// its picture channel itself; the page, shown on the screen, is put into
// picture mode, its first channel checked and the pictures' day picked, and
// its Search, Next, Last and First buttons are clicked. Each page's tiles
// read back as the simulator's stored pictures of the asked span, the
// simulator's log shows each span, and a tile's download writes a file that
// decodes to the same picture. Screenshots are kept for a look.
#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/device/DeviceIteminfo.h"
#include "core/sim/SimDeviceWait.h"
#include "devsim/DevSimServer.h"
#include "devsim/DevSimServices.h"
#include "playback/page/PicturePageFixture.h"
#include "playback/picture/PictureSimSupport.h"
#include "playback/picture/PictureTestSupport.h"
#include "playback/picture/QVPicOperateObj.h"
#include "playback/picture/QVPicPlayBackWidget.h"
#include "playback/picture/QVPlayBackImageWidget.h"
#include "sdk/play/QVPlay.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"
#include "tools/devsim/SimStart.h"
#include "ui_Widget_Playback.h"
#include "widgets/SSToolButton.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/calendar/QvCalendarButton.h"

namespace pbpage {
namespace {

using qvtest::kSimWaitMs;
constexpr int kStored = 61;
const char* const kPictureSimConfig =
    "[device]\nchannels=2\n[user admin]\npassword=admin1\nadmin=1\n"
    "[pictures]\nstored=61\ninterval_s=60\nplayback=1\n";
// The simulator's pictures are taken from 08:00:00 of this day on.
const QDate kPictureDay(2024, 5, 1);

// Where a radio button without text takes a click: its indicator.
QPoint indicatorOf(QRadioButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  return button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center();
}

class PagePictureRoad : public PicturePageTest {
 protected:
  void SetUp() override {
    PicturePageTest::SetUp();
    QVPlayInitPlayLib(4, 0, nullptr);
    sim = devsimtest::StartSim(kPictureSimConfig, "127.0.0.1", 120000);
    ASSERT_TRUE(sim);
    simDevice = std::make_unique<DeviceIteminfo>(true);
    simDevice->m_ID = 31;
    simDevice->m_address = QString::fromStdString(sim->Endpoint().host);
    simDevice->m_port = sim->Endpoint().port;
    simDevice->m_user = QStringLiteral("admin");
    simDevice->m_password = QStringLiteral("admin1");
    simDevice->m_channelNum = 2;
    QSignalSpy link(simDevice.get(), &DeviceIteminfo::faceLinkStatus);
    simDevice->login(false);
    // The device information announces picture playback: the device
    // object opens its picture channel after the login.
    ASSERT_TRUE(qvtest::waitUntil([&] { return simDevice->m_picPlaybackOpen; }, kSimWaitMs));
    ASSERT_TRUE(simDevice->pictureSession());
    ASSERT_TRUE(qvtest::waitUntil(
        [&] { return !link.isEmpty() && link.last().at(0).toJsonObject().value("status") == "success"; }, kSimWaitMs));

    QDir().mkpath(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/playback-picture-mode")));
    page().resize(1600, 900);
    page().move(0, 0);
    page().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page()));
  }
  void TearDown() override {
    m_pagePtr.reset();
    if (simDevice) simDevice->logout();
    simDevice.reset();
    sim.reset();
    PicturePageTest::TearDown();
  }

  // Kept once the scroll area holds every tile of the grid (its layout
  // follows the fill by posted events).
  void shot(const char* name) {
    QWidget* contents = ui().scrollAreaWidgetContents_3;
    const bool settled = qvtest::waitUntil(
        [&] {
          const QList<QVPlayBackImageWidget*> tiles = page().pictureGrid()->tiles();
          return tiles.isEmpty() || tiles.last()->mapTo(contents, QPoint(0, tiles.last()->height())).y() <=
                                        contents->height();
        },
        kSimWaitMs);
    EXPECT_TRUE(settled) << name;
    page().grab().save(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/playback-picture-mode/")) + name +
                       ".png");
  }
  // Clicks the button and waits until its page is shown and the wait is
  // over.
  ::testing::AssertionResult clickAndWait(QAbstractButton* button) {
    const size_t before = served().size();
    QTest::mouseClick(button, Qt::LeftButton);
    if (!qvtest::waitUntil(
            [&] { return served().size() > before && !page().isPicWaiting() && page().waitDialog() == nullptr; },
            kSimWaitMs))
      return ::testing::AssertionFailure() << "no page after " << button->objectName().toStdString();
    return ::testing::AssertionSuccess();
  }
  std::vector<devsim::PicturePageServed> served() const { return sim->Services().Alarms().PicturePagesServed(); }
  // The counters the tiles show, after checking each is channel 0's by its
  // caption and by its picture.
  std::vector<int> tileCounters() {
    std::vector<int> out;
    for (QVPlayBackImageWidget* tile : page().pictureGrid()->tiles()) {
      EXPECT_EQ(tile->captionText(), QStringLiteral("[CH1]"));
      const devsim::PictureReading reading = pictest::readPicture(tile->picture());
      EXPECT_TRUE(reading.ok);
      EXPECT_EQ(reading.channel, 0);
      out.push_back(reading.counter);
    }
    return out;
  }
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<DeviceIteminfo> simDevice;
};

TEST_F(PagePictureRoad, SearchAndPageThroughTheStoredPicturesAndSaveOne) {
  shot("0-video-mode");
  QTest::mouseClick(ui().m_pRadioImage, Qt::LeftButton, Qt::NoModifier, indicatorOf(ui().m_pRadioImage));
  ASSERT_EQ(ui().m_pshowstackedwidget->currentWidget(), ui().m_pPicWidget);
  // The first channel of the device checked in the picture tree, the
  // pictures' day picked in the picture calendar.
  checks->device = simDevice.get();
  checks->channels = {0};
  QvCalendar* calendar = page().pictureCalendar();
  while (calendar->GetCurrentDate().year() > kPictureDay.year()) calendar->backTolastyear();
  while (calendar->GetCurrentDate().month() > kPictureDay.month()) calendar->backTOLastMonth();
  while (calendar->GetCurrentDate().month() < kPictureDay.month()) calendar->forwordToMonth();
  QvCalendarButton* day = nullptr;
  for (int i = 0; calendar->cell(i) != nullptr && day == nullptr; ++i)
    if (calendar->cell(i)->date() == kPictureDay) day = calendar->cell(i);
  ASSERT_NE(day, nullptr);
  QTest::mouseClick(day, Qt::LeftButton);
  ASSERT_NE(calendar->getSelectDate(), nullptr);
  ASSERT_EQ(*calendar->getSelectDate(), kPictureDay);
  shot("1-picture-mode");

  ASSERT_TRUE(clickAndWait(ui().m_pBtnSearch));
  EXPECT_EQ(service.m_total, kStored);
  EXPECT_EQ(page().picPages(), 3);
  EXPECT_EQ(ui().m_pLabPage->text(), QStringLiteral("/3"));
  EXPECT_EQ(ui().m_pEditPage->text(), QStringLiteral("1"));
  ASSERT_EQ(page().pictureGrid()->tiles().size(), 30);
  EXPECT_EQ(tileCounters(), pictest::counterSpan(0, 30));
  EXPECT_EQ(page().pictureGrid()->tiles().at(1)->timeText(), QStringLiteral("2024-05-01 08-01-00"));
  EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char(',')).toStdString();
  shot("2-first-page");

  ASSERT_TRUE(clickAndWait(ui().m_pBtnNext));
  EXPECT_EQ(ui().m_pEditPage->text(), QStringLiteral("2"));
  EXPECT_EQ(tileCounters(), pictest::counterSpan(30, 60));
  shot("3-second-page");

  ASSERT_TRUE(clickAndWait(ui().m_pBtnLast));
  EXPECT_EQ(ui().m_pEditPage->text(), QStringLiteral("3"));
  EXPECT_EQ(tileCounters(), pictest::counterSpan(60, 61));
  shot("4-last-page");

  ASSERT_TRUE(clickAndWait(ui().m_pBtnFirst));
  EXPECT_EQ(ui().m_pEditPage->text(), QStringLiteral("1"));
  EXPECT_EQ(tileCounters(), pictest::counterSpan(0, 30));

  // The simulator was asked for the spans in order, for channel 0 of the day.
  const std::vector<devsim::PicturePageServed> pages = served();
  ASSERT_EQ(pages.size(), 4u);
  const int firsts[] = {0, 30, 60, 0};
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].request.firstIndex, firsts[i]) << i;
    EXPECT_EQ(pages[i].request.endIndex, firsts[i] + 30) << i;
    EXPECT_EQ(pages[i].request.channels, std::vector<uint32_t>{0}) << i;
    EXPECT_EQ(pages[i].request.startTime.substr(0, 10), "2024-05-01") << i;
  }
  EXPECT_EQ(pictest::loggedPictureSpans(*sim),
            (std::vector<std::string>{"pictures=0-30", "pictures=30-60", "pictures=60-90", "pictures=0-30"}));

  // A tile's download writes a file that decodes to the tile's picture.
  pictest::ScopedCaptureFolder captures(2);
  QVPlayBackImageWidget* tile = page().pictureGrid()->tiles().at(7);
  QTest::mouseClick(tile->downloadButton(), Qt::LeftButton);
  EXPECT_EQ(QVPlayBackImageWidget::selected(), tile);
  ASSERT_EQ(captures.downloads().size(), 1);
  const QImage saved(captures.downloads().at(0));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
            QImage::fromData(tile->picture()).convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(pictest::readPicture(tile->picture()).counter, 7);
  shot("5-downloaded");
}

}  // namespace
}  // namespace pbpage
