// The fisheye edition on the real program qvclient, on a virtual X server
// with a temporary home and the device simulator stored as its device (its
// second channel a fisheye camera with a recording of today), started by
// the edition's company name in the settings file. Remote playback: the
// fisheye channel ticked, searched and played in the first window, a seek on
// its time-line row, then the page's fisheye button: the fisheye playback
// window shows the channel, and the 360-degree panorama chosen on its panel
// unrolls the recorded room (the four quadrant colours side by side); its
// fisheye button brings the grid back, playing again at the time it had
// reached. Local playback: the channel recorded by a strategy, searched,
// played in the first window, then the page's fisheye button: the fisheye
// page shows the recording and unrolls it the same way; after the operator
// watched it a while, its fisheye button hands the window back, which plays
// on from the moment the page reached. Screenshots of each step are kept
// under artifacts/qvclient_fisheye_edition/.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <cstdlib>

#include "app/journeys/FisheyeRoad.h"
#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "app/journeys/LocalPlaybackRoad.h"
#include "app/journeys/RecordRoad.h"
#include "devsim/DevSimServer.h"
#include "playbackparts/TimeLineView.h"
#include "support/ClearOfMidnight.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// How long the fisheye channel records: long enough that the local
// playback's fisheye page plays a while before it hands the window back.
constexpr int kFisheyeRecordSeconds = 40;
// How long the operator watches the fisheye page of local playback.
constexpr int kWatchSeconds = 20;

TEST(QvclientFisheyeEdition, RemoteAndLocalPlaybackDewarpAFisheyeChannelAndReturnToTheGrid) {
  WaitClearOfMidnight(300);
  ClientHome h;
  std::string error;
  auto sim = fisheye::startSim(QDateTime::currentDateTimeUtc().date(), error);
  ASSERT_TRUE(sim) << error;
  Journey journey("qvclient_fisheye_edition");
  QString why = startInEdition(journey, h, *sim, QStringLiteral("fisheye"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  why = road::openFromHome(journey, road::HomeTile::RemotePlayback, QStringLiteral("02_home"),
                           QStringLiteral("03_playback_page"), kJourneyDeadlineMs,
                           [](const QImage& screen) { return !road::homePageShown(screen); });
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  // The tree opened down to the device's two channels; the fisheye channel
  // ticked.
  ASSERT_TRUE(road::clickUntil(journey, fisheye::pb::topGroupExpander(), QStringLiteral("04_group_in_tree"),
                               [](const QImage& screen) { return road::rowHasText(screen, fisheye::pb::groupRow()); },
                               kJourneyDeadlineMs));
  ASSERT_TRUE(road::clickUntil(journey, fisheye::pb::groupExpander(), QStringLiteral("05_channels_in_tree"),
                               [](const QImage& screen) {
                                 return road::rowHasText(screen, fisheye::pb::channelName(fisheye::kChannel));
                               },
                               kJourneyDeadlineMs));
  const QRect box = fisheye::pb::channelBox(fisheye::kChannel);
  const QImage unticked = journey.grab();
  journey.click(box.center());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("06_channel_ticked"), [&](const QImage& screen) {
    return screen.copy(box) != unticked.copy(box);
  }, kJourneyDeadlineMs)) << "the click did not tick the channel";
  journey.click(fisheye::pb::searchButton());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("07_searched"), [](const QImage& screen) {
    return fisheye::pb::recordedAt(screen, QTime(12, 0));
  }, kJourneyDeadlineMs)) << "the time line shows no recording";
  journey.click(fisheye::pb::playButton());
  journey.moveTo(fisheye::pb::restingPointer());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("08_playing"), [](const QImage& screen) {
    return fisheye::circleShown(screen, fisheye::pb::windowPicture());
  }, kJourneyDeadlineMs)) << "the first window does not show the fisheye picture";
  // A seek to noon on the time line: the window plays from there.
  const int noonX = fisheye::pb::rowAt(QTime(12, 0)).x();
  journey.click(fisheye::pb::rowAt(QTime(12, 0)));
  journey.moveTo(fisheye::pb::restingPointer());
  int pointerX = -1;
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("09_seeked"), [&](const QImage& screen) {
    pointerX = fisheye::pb::pointerX(screen);
    return std::abs(pointerX - noonX) <= 3 && fisheye::circleShown(screen, fisheye::pb::windowPicture());
  }, kJourneyDeadlineMs)) << "the pointer stands at " << pointerX << ", not at noon's " << noonX;

  journey.click(fisheye::pb::fisheyeButton());
  journey.moveTo(fisheye::pb::restingPointer());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("10_fisheye_window"), [](const QImage& screen) {
    return fisheye::circleShown(screen, fisheye::win::picture());
  }, kJourneyDeadlineMs)) << "the fisheye window does not show the channel";
  journey.click(fisheye::win::modeButton(fisheye::win::kPanorama360));
  journey.moveTo(fisheye::pb::restingPointer());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("11_panorama"), [](const QImage& screen) {
    return fisheye::panoramaShown(screen, fisheye::win::picture());
  }, kJourneyDeadlineMs)) << "the panorama does not unroll the room";
  journey.click(fisheye::win::fisheyeButton());
  journey.moveTo(fisheye::pb::restingPointer());
  // The grid again, its window playing the channel from where it had
  // reached, not from the recording's start.
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("12_grid_again"), [&](const QImage& screen) {
    pointerX = fisheye::pb::pointerX(screen);
    return std::abs(pointerX - noonX) <= 3 && fisheye::circleShown(screen, fisheye::pb::windowPicture());
  }, kJourneyDeadlineMs)) << "the grid's window plays at " << pointerX << ", it had reached noon's " << noonX;

  // Local recording of the fisheye channel.
  why = road::openSchedulePage(journey, QStringLiteral("20_schedule_page"), fisheye::kChannels, kJourneyDeadlineMs, {0});
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const road::HalfHour now = road::halfHourOf(QDateTime::currentDateTime());
  why = road::markHalfHours(journey, {now, now.next()}, QStringLiteral("21_half_hours_marked"), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  {
    const QImage unticked = road::boxOf(journey.grab(), road::channelBox(fisheye::kChannel));
    journey.click(road::channelBox(fisheye::kChannel));
    ASSERT_TRUE(journey.waitForScreen(QStringLiteral("22_channel_ticked"), [&](const QImage& screen) {
      return road::boxOf(screen, road::channelBox(fisheye::kChannel)) != unticked;
    }, kJourneyDeadlineMs));
  }
  journey.moveTo(road::scheduleSaveButton());
  journey.click(road::scheduleSaveButton());
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TLocalRecordSchedule") == "1"; },
                        kJourneyDeadlineMs));
  why = road::startRecording(journey, QStringLiteral("23_manager_page"), 1, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  QList<road::IndexedFile> rows;
  why = road::recordAndStop(journey, h.db, 1, kFisheyeRecordSeconds, 24, rows, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // Local playback of the recording.
  why = lp::openPage(journey, fisheye::kChannel, 26, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  {
    const QImage unticked = road::boxOf(journey.grab(), lp::channelBox(fisheye::kChannel));
    journey.click(lp::channelBox(fisheye::kChannel));
    ASSERT_TRUE(journey.waitForScreen(QStringLiteral("30_channel_ticked"), [&](const QImage& screen) {
      return road::boxOf(screen, lp::channelBox(fisheye::kChannel)) != unticked;
    }, kJourneyDeadlineMs));
  }
  journey.click(lp::searchButton());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("31_searched"), [](const QImage& screen) {
    return lp::rowHasRecording(screen, 0);
  }, kJourneyDeadlineMs)) << "the time line shows no recording";

  // The time line at its finest level about the recording's start, by its
  // buttons, so that the seconds played show as pixels.
  const int startSecond = rows.front().start.time().msecsSinceStartOfDay() / 1000;
  TimeLineView view;
  view.tickWidth = lp::kTickWidth;
  while (TimeLine::zoomFiner(view)) {
    journey.click(lp::zoomFinerButton());
    while (TimeLine::startSecond(view) + 8 * view.minPerTick * 60 < startSecond && TimeLine::stepLater(view))
      journey.click(lp::laterButton());
  }
  const auto xOf = [&](int second) { return lp::kScaleLeft + TimeLine::secondToX(view, second); };
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("32_time_line_zoomed"), [&](const QImage& screen) {
    return lp::recordedAt(screen, 0, xOf(startSecond + 2));
  }, kJourneyDeadlineMs)) << "no recording at its start on the zoomed time line";

  journey.click(fisheye::lpage::playAllButton());
  journey.moveTo(lp::restingPointer());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("33_playing"), [](const QImage& screen) {
    return fisheye::circleShown(screen, lp::windowPicture(0));
  }, kJourneyDeadlineMs)) << "the first window does not play the fisheye recording";
  QList<int> pointer;
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("34_pointer"), [&](const QImage& screen) {
    pointer = lp::pointers(screen, 1);
    return pointer.front() >= 0;
  }, kJourneyDeadlineMs)) << "no pointer on the time line";
  const int xBefore = pointer.front();

  // The fisheye page takes the window over: the channel's picture, then the
  // room unrolled by the panorama chosen on its panel. The operator watches
  // it a while.
  journey.click(fisheye::lpage::fisheyeButton());
  journey.moveTo(lp::restingPointer());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("35_fisheye_page"), [](const QImage& screen) {
    return fisheye::circleShown(screen, fisheye::lpage::picture());
  }, kJourneyDeadlineMs)) << "the fisheye page does not show the recording";
  QElapsedTimer watching;
  watching.start();
  journey.click(fisheye::lpage::modeButton(fisheye::win::kPanorama360));
  journey.moveTo(lp::restingPointer());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("36_panorama"), [](const QImage& screen) {
    return fisheye::panoramaShown(screen, fisheye::lpage::picture());
  }, kJourneyDeadlineMs)) << "the panorama does not unroll the recorded room";
  ASSERT_TRUE(waitUntil([&] { return watching.elapsed() >= kWatchSeconds * 1000; }, kWatchSeconds * 1000 + 5000));

  // Its fisheye button hands the window back: it plays the channel again,
  // from the moment the page reached, well after where it left the grid.
  journey.click(fisheye::lpage::closeButton());
  journey.moveTo(lp::restingPointer());
  const int minimumAdvance = xOf(startSecond + kWatchSeconds / 2) - xOf(startSecond);
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("37_grid_again"), [&](const QImage& screen) {
    pointer = lp::pointers(screen, 1);
    return fisheye::circleShown(screen, lp::windowPicture(0)) && pointer.front() >= xBefore + minimumAdvance;
  }, kJourneyDeadlineMs)) << "the window plays again at x " << pointer.front() << ", it left the grid at " << xBefore;
  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
}

}  // namespace
}  // namespace qvtest
