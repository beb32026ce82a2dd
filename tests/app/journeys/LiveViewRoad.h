// The live view's main road on the real program: qvclient on a journey's X
// server with a temporary home whose automatic login and stored device (the
// device simulator of sixteen channels, in this process) are seeded, and
// what its screen shows read back from screenshots: where the home tile,
// the tree's rows and the grid's cells are, and whether a cell shows its
// channel's picture. The journey test and the live-view benchmark share it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "devsim/DevSimServer.h"
#include "support/TempDir.h"
#include "support/qt/Journey.h"
#include "support/qt/TemporaryHome.h"

namespace qvtest {

// The home, runtime folder, files and test-only settings of one run of the
// program (its exit tests and its live-view road share it).
struct ClientHome {
  ClientHome();
  TemporaryHome home;
  TempDir runtimeDir;
  QString runtime, config, db, ini;
};

// How long a journey waits for one step of the program: a window, a screen,
// a connection or a row in the database.
constexpr int kJourneyDeadlineMs = 60000;

// The single value a query on the home's database prints (sqlite3 command
// line), or "" on error.
QString homeDbValue(const ClientHome& h, const QString& sql);

// The simulator every channel of which draws its own colour and number
// (its configuration: a device named "Road", user "admin", password
// "devsim").
constexpr int kRoadChannels = 16;
std::string roadSimConfig(int channels = kRoadChannels);
std::unique_ptr<devsim::DevSimServer> startRoadSim(std::string& error, int channels = kRoadChannels);
// The pictures of both streams, which the cell probes scale back to.
QSize roadPictureSize();

// Seeds an administrator who logs in automatically and the saved live-view
// state ("gen/liveviewstatus" on), no device; an empty result is success,
// else the reason.
QString seedAccountHome(const ClientHome& h, const QString& defaultDb);
// Seeds an administrator who logs in automatically, the simulator as the
// stored device and the saved live-view state ("gen/liveviewstatus" on);
// an empty result is success, else the reason.
QString seedRoadHome(const ClientHome& h, const devsim::DevSimServer& sim, const QString& qvdemoProfile,
                     const QString& defaultDb);
// The road simulator started and the home seeded with it (seedRoadHome,
// with the build's qvdemo_profile and default.db); null, with the reason in
// error, when either failed.
std::unique_ptr<devsim::DevSimServer> startSeededRoad(const ClientHome& h, std::string& error);
// Seeds the home with the simulator (seedRoadHome), names an edition by its
// company name in the settings file ("function-customize/company_name"),
// starts qvclient on the journey and waits until its main window fills the
// screen with the device logged in; an empty result is success, else the
// reason.
QString startInEdition(Journey& journey, const ClientHome& h, const devsim::DevSimServer& sim,
                       const QString& companyName);
// Starts qvclient on the home and waits until its main window shows (kept
// as the step's screenshot) and the simulator's channels have their alarm
// linkage rows; an empty result is success, else the reason.
QString startUntilLinkageRows(Journey& journey, const ClientHome& h, const QString& step);

// Where things are on the 1920 x 1080 screen of the main window.
namespace road {
// Clicks the point until the condition holds on the screen, each click given
// a few seconds to show (a click while a tree animates is lost); false past
// the deadline. Nothing is clicked once the condition holds.
bool clickUntil(Journey& journey, QPoint point, const QString& step,
                const std::function<bool(const QImage&)>& shown, int deadlineMs);
// The home page's tab and the live-view page's tab in the title bar.
QPoint homeTab();
QPoint liveViewTab();
// The device tree: the expanders of the top group and the device's group,
// the row of the device's group and of channel n below it (expanded).
QPoint topGroupExpander();
QPoint groupExpander();
QPoint groupRow();
QPoint channelRow(int n);
// The left panel's PTZ tab, the disc's up arrow, preset row n (from 1)
// and the preset call button.
QPoint ptzTab();
QPoint ptzUp();
QPoint presetRow(int n);
QPoint presetCall();
// The toolbar's volume button (its panel holds the sound switch).
QPoint volumeButton();
// The sound switch of the volume panel below the toolbar.
QPoint soundSwitch();
// Where the pointer rests: off the grid and every control (over a cell it
// brings up the cell's control bar, which covers the foot of the picture).
QPoint restingPointer();
// The grid of the live-view page and cell i of a grid of columns x columns.
QRect gridRect();
QRect cellRect(int columns, int index);
// The "open all" entry of the group's menu.
QPoint openAllItem();
// The toolbar's layout button, the pop-up it opens above itself and the
// pop-up's button of layout i (in the pop-up's order, from 0).
QPoint layoutButton();
QRect layoutPopupRect();
QPoint layoutChoice(int i);
// The toolbar's "stop all" button.
QPoint stopAllButton();

// Whether the main window fills the screen; whether the home page shows;
// whether there is text (dark pixels) about the point (a row of the tree
// or of a table that shows its name).
bool mainWindowShown(const QImage& screen);
bool homePageShown(const QImage& screen);
bool rowHasText(const QImage& screen, QPoint row);
// The 15 x 15 pixels of a check box about its middle; a check box clicked
// and waited for until it looks otherwise (the step's screenshot), false
// past the deadline.
QImage boxOf(const QImage& screen, QPoint box);
bool tickBox(Journey& journey, QPoint box, const QString& step, int deadlineMs);

// Steps of the road, each bounded by the deadline; an empty result is
// success, else what failed. From the program's start to the main window
// filling the screen with the device logged in:
QString reachMainWindow(Journey& journey, const devsim::DevSimServer& sim, int deadlineMs);
// From the program's start to the live-view page with the device logged in
// and its channels (the road simulator's, or that many) in the tree:
QString reachLiveViewPage(Journey& journey, const devsim::DevSimServer& sim, int deadlineMs,
                          int channels = kRoadChannels);
// From any page to the live-view page (by the home page and its tile), its
// tree opened down to the channels of the device's group.
QString openLiveViewTree(Journey& journey, int deadlineMs, int channels = kRoadChannels);
// The group's menu opened on its row.
QString openGroupMenu(Journey& journey, int deadlineMs);
// Every cell stopped (the device sends no stream) by the toolbar's button.
QString stopAll(Journey& journey, const devsim::DevSimServer& sim, int deadlineMs);
// The main window closed and the closing confirmed: the program ends with 0.
QString closeProgram(Journey& journey, int deadlineMs);
}  // namespace road

// Whether the area shows channel n's number on its colour.
bool cellShows(const QImage& shot, const QRect& area, const devsim::DevSimServer& sim, int channel);
// The cells among the first count of a columns x columns grid that do not
// show their own channel (cell i channel i).
QList<int> wrongCells(const QImage& shot, const devsim::DevSimServer& sim, int columns, int count);

// A double click, which the journey's own calls do not give: one xdotool
// run, so that both clicks land within the double-click interval.
bool doubleClick(const Journey& journey, QPoint at);
// A left-button drag in steps, each with its own motion event (a drag
// starts only after the pointer moved past the start distance).
void dragInSteps(Journey& journey, QPoint from, QPoint to);
// Whether the area differs between two screens.
bool areaChanged(const QImage& before, const QImage& after, const QRect& area);

// The id of the newest stream the simulator opened (0 when none).
uint32_t lastStreamId(const devsim::DevSimServer& sim);

}  // namespace qvtest
