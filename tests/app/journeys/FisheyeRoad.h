// The fisheye edition's steps on the real program, for its journey: the
// simulator with a fisheye channel and a recording of it, where the playback
// pages' fisheye controls are on the 1920 x 1080 screen of the main window,
// and the probe that tells a dewarped panorama of the simulator's room.
#pragma once

#include <QDate>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTime>
#include <memory>
#include <string>
#include <vector>

#include "devsim/DevSimServer.h"

namespace qvtest {
namespace fisheye {

// Channel 1 (from 0) of the two is the fisheye camera; it records on day
// (UTC) from just after midnight to nearly its end.
constexpr int kChannel = 1;
constexpr int kChannels = 2;
std::unique_ptr<devsim::DevSimServer> startSim(const QDate& day, std::string& error);

// The remote playback page.
namespace pb {
// The tree: the top group's and the device group's expanders, the group's
// row, channel n's name and check box (the group opened).
QPoint topGroupExpander();
QPoint groupExpander();
QPoint groupRow();
QPoint channelName(int n);
QRect channelBox(int n);
QPoint searchButton();
// The control bar's play button (the current window) and fisheye button.
QPoint playButton();
QPoint fisheyeButton();
// Window 1's picture in the 2 x 2 grid, below its title row.
QRect windowPicture();
// Off the windows, the time line and every button.
QPoint restingPointer();
// The time line's first row at a time of day (its scale from 00:00 at
// kScaleLeft to 24:00 kDayWidth pixels further).
constexpr int kScaleLeft = 517;
constexpr int kDayWidth = 1308;
QPoint rowAt(const QTime& t);
// Whether the first row shows a recording (green) at the time; the x of its
// pointer (a dark line down the row), -1 without one.
bool recordedAt(const QImage& screen, const QTime& t);
int pointerX(const QImage& screen);
}  // namespace pb
// The fisheye playback window: its picture, the display-mode button of an
// index on the ceiling page of its panel (three a row) and its fisheye
// button, which leaves it.
namespace win {
QRect picture();
QPoint modeButton(int index);
constexpr int kPanorama360 = 6;
QPoint fisheyeButton();
}  // namespace win
// The Local Playback page in the fisheye edition: play all and the fisheye
// button of its control bar; its fisheye page's picture, display-mode
// button of an index (as the window's) and the fisheye button that closes
// it.
namespace lpage {
QPoint playAllButton();
QPoint fisheyeButton();
QRect picture();
QPoint modeButton(int index);
QPoint closeButton();
}  // namespace lpage

// The quadrants (0 red, 1 green, 2 blue, 3 yellow; -1 none) the screen shows
// along a row of the area at 0.4 of its height, at 1/8, 3/8, 5/8 and 7/8 of
// its width.
std::vector<int> quadrantsAcross(const QImage& screen, const QRect& area);
// Whether the area shows the room unrolled: four different quadrants, in
// azimuth order, one after the other (from any of them).
bool panoramaShown(const QImage& screen, const QRect& area);
// Whether the area shows the fisheye circle as the camera sends it: a black
// corner and at least three of the quadrant colours inside.
bool circleShown(const QImage& screen, const QRect& area);

}  // namespace fisheye
}  // namespace qvtest
