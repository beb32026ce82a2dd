// The Local Playback page on the real program, for the journeys: where its
// tree, calendar, buttons, windows and time line are on the
// 1920 x 1080 screen of the main window (read from screenshots of the
// program), and what its time line shows.
#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include "support/qt/Journey.h"

namespace qvtest {
namespace lp {

// The tree: row n from the top (the top group, the device's group, then
// the channels, 26 pixels apart), the expanders of the first two, channel
// n's check box and name.
QPoint treeRow(int n);
QPoint treeExpander(int n);
QPoint channelBox(int n);
QPoint channelName(int n);
// The month calendar under the tree: a cell per day, seven columns from
// Sunday, the first row always holding a day of the previous month.
QRect calendarCell(const QDate& day);
// The record mark: an orange corner in the day's cell.
bool dayMarked(const QImage& screen, const QRect& cell);
QPoint searchButton();
// Play all, where the control bar has no fisheye button (the default
// edition).
QPoint playAllButton();
// Off the windows, the time line and every button.
QPoint restingPointer();
// The pictures of the four windows of the 2 x 2 grid, inside their frames
// and below their title rows.
QRect windowPicture(int n);
// The time line under the control bar: its scale starts at x 509 with
// ticks 110 pixels apart; its buttons above the rows, row n's middle.
constexpr int kScaleLeft = 509;
constexpr int kTickWidth = 110;
QPoint zoomFinerButton();
QPoint laterButton();
int rowY(int n);
// A recorded span is drawn green on the row's grey-blue bar.
bool recordedAt(const QImage& screen, int row, int x);
bool rowHasRecording(const QImage& screen, int row);
// The x of each row's pointer (a black line down the row), -1 without one.
QList<int> pointers(const QImage& screen, int rows);

// From any page: the home page, the tile, the page with its tree opened
// down to the device's channels, until channel lastChannel shows
// (screenshots "<firstStep>_home" to "<firstStep + 3>_channels_in_tree").
// An empty result is success, else what failed.
QString openPage(Journey& journey, int lastChannel, int firstStep, int deadlineMs);

}  // namespace lp
}  // namespace qvtest
