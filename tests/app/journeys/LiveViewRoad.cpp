/*
 * Prepares a temporary client home, a simulated device and the start of the program, then drives
 * the live view by fixed screen positions. Seeding copies the default database, adds the account
 * and, for a road with a device, has the profile tool enter the simulator's address, so the
 * simulator must run before it and the program start after it. The steps in road lead from the
 * main window over the home page to the live-view page and its opened tree. Results are read from
 * two sides: pixels of the screen, and the simulator's own counts of connections and streams.
 */
#include "app/journeys/LiveViewRoad.h"

#include <array>
#include <cstdlib>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

#include "app/journeys/HomeRoad.h"
#include "devsim/DevSimPicture.h"
#include "preview/PreviewScreenProbe.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/XWindowClose.h"

namespace qvtest {

ClientHome::ClientHome() {
  runtime = QString::fromStdString(runtimeDir.path().string());
  // A runtime directory has to be open to its owner alone (mode 0700). The variables below are set
  // in the test's own process for its children to inherit, so the home is made before the program
  // starts.
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  qputenv("QV_STARTUP_ERRORS", "log");
  qunsetenv("QV_TEST_SERVICES_NEVER_READY");
  qunsetenv("QV_STARTUP_WAIT_SCALE");
  config = home.configHome + "/qvclient";
  db = config + "/qvclient.db";
  ini = config + "/qvclient.ini";
}

QString homeDbValue(const ClientHome& h, const QString& sql) { return sqlite3Value(h.db, sql); }

QSize roadPictureSize() { return QSize(352, 288); }

std::string roadSimConfig(int channels) {
  // Both streams of the same size, so that a probe reads a cell whichever
  // stream it plays; a key frame every second.
  return "[device]\ntype = 4\nname = Road\nchannels = " + std::to_string(channels) +
         "\n[main]\nwidth = 352\nheight = 288\nfps = 10\ngop = 10\n"
         "[sub]\nwidth = 352\nheight = 288\nfps = 10\ngop = 10\n"
         "[user admin]\npassword = devsim\nadmin = 1\n";
}

std::unique_ptr<devsim::DevSimServer> startRoadSim(std::string& error, int channels) {
  return devsim::StartDevSimFromText(roadSimConfig(channels), "127.0.0.1", 900000, error);
}

QString seedAccountHome(const ClientHome& h, const QString& defaultDb) {
  QDir().mkpath(h.config);
  {
    // The block ends the life of the settings object, which writes the file out before the program
    // can read it.
    QSettings ini(h.ini, QSettings::IniFormat);
    ini.setValue("function-customize/complete_version", true);
    // The grid, its layout and its sound come back at the next start.
    ini.setValue("gen/liveviewstatus", true);
  }
  // QFile::copy does not overwrite, so a home can be seeded only once. The copy also takes over
  // the source's permissions; a read-only default database would make the insert below fail
  // without the next line.
  if (!QFile::copy(defaultDb, h.db)) return QStringLiteral("cannot copy ") + defaultDb;
  QFile::setPermissions(h.db, QFile::ReadOwner | QFile::WriteOwner);
  const SqliteResult user = sqlite3(h.db, "INSERT INTO TUser(Name, Password, Type, AutoLogin, RememberPwd, LastLoginPwd, "
                                          "LastLoginTime) VALUES('admin', 'stored', 0, 1, 1, 'stored', '2026-01-01 10:00:00')");
  if (user.exitCode != 0) return user.err;
  return {};
}

QString seedRoadHome(const ClientHome& h, const devsim::DevSimServer& sim, const QString& qvdemoProfile,
                     const QString& defaultDb) {
  const QString account = seedAccountHome(h, defaultDb);
  if (!account.isEmpty()) return account;
  // The port is asked of the running simulator, and the user name and password are those of
  // roadSimConfig.
  const devsim::LoopbackEndpoint at = sim.Endpoint();
  std::string out;
  if (runProcess({qvdemoProfile.toStdString(), h.db.toStdString(), defaultDb.toStdString(), "Simulator", at.host,
                  std::to_string(at.port), "admin", "devsim"},
                 &out) != 0)
    return QStringLiteral("qvdemo_profile: ") + QString::fromStdString(out);
  return {};
}

std::unique_ptr<devsim::DevSimServer> startSeededRoad(const ClientHome& h, std::string& error) {
  // On a failed seeding the simulator is stopped with its pointer, and the caller gets null and
  // the reason.
  auto sim = startRoadSim(error);
  if (!sim) return nullptr;
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  if (!seeded.isEmpty()) {
    error = seeded.toStdString();
    return nullptr;
  }
  return sim;
}

QString startInEdition(Journey& journey, const ClientHome& h, const devsim::DevSimServer& sim,
                       const QString& companyName) {
  const QString seeded = seedRoadHome(h, sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  if (!seeded.isEmpty()) return seeded;
  {
    // Adds one key to the file the seeding wrote, leaving its other keys, and does so before the
    // program starts.
    QSettings ini(h.ini, QSettings::IniFormat);
    ini.setValue("function-customize/company_name", companyName);
  }
  if (!journey.ready()) return journey.error();
  if (!journey.start(qvtest::BuildPath("QVCLIENT"), {})) return QStringLiteral("qvclient did not start");
  return road::reachMainWindow(journey, sim, kJourneyDeadlineMs);
}

// The home must be seeded already. The main window alone is not enough: the rows are polled in the
// database until their number is right, compared as text (four channels would need "20").
QString startUntilLinkageRows(Journey& journey, const ClientHome& h, const QString& step) {
  if (!journey.start(qvtest::BuildPath("QVCLIENT"), {})) return QStringLiteral("qvclient did not start");
  if (!journey.waitForScreen(step, road::mainWindowShown, kJourneyDeadlineMs)) return QStringLiteral("no main window");
  // Five alarm kinds of each channel.
  const QString rows = QString::number(5 * kRoadChannels);
  if (!waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TChannelAlarmConfig") == rows; },
                 kJourneyDeadlineMs))
    return QStringLiteral("the channels have no alarm linkage rows");
  return {};
}

namespace road {
// Read from screenshots of the program on the 1920 x 1080 screen.
QPoint homeTab() { return QPoint(218, 28); }
QPoint liveViewTab() { return QPoint(277, 28); }
QPoint topGroupExpander() { return QPoint(13, 137); }
QPoint groupExpander() { return QPoint(34, 160); }
QPoint groupRow() { return QPoint(105, 160); }
// Channels count from 0, 23 pixels apart (channel 2 at y = 229), whereas presetRow counts from 1
// (preset 1 at y = 498, preset 3 at y = 560).
QPoint channelRow(int n) { return QPoint(150, 183 + 23 * n); }
QPoint ptzTab() { return QPoint(276, 94); }
// In the disc's sensitive ring (radius 48 to 71 around its middle at 195, 207).
QPoint ptzUp() { return QPoint(195, 150); }
QPoint presetRow(int n) { return QPoint(60, 498 + 31 * (n - 1)); }
QPoint presetCall() { return QPoint(351, 464); }
QPoint volumeButton() { return QPoint(442, 994); }
QPoint soundSwitch() { return QPoint(435, 1029); }
QPoint layoutButton() { return QPoint(1766, 994); }
// Placed from the layout button's middle: the right edge 24 pixels right of it, the bottom 24
// above it, which puts the popup at (1500, 758).
QRect layoutPopupRect() { return QRect(1766 + 24 - 290, 994 - 24 - 212, 290, 212); }
QPoint layoutChoice(int i) {
  const QRect popup = layoutPopupRect();
  // Six choices to a line, counted from 0: choice 7 is the second of the second line, at (1500 +
  // 33 + 45, 758 + 40 + 64) = (1578, 862).
  return QPoint(popup.x() + 33 + 45 * (i % 6), popup.y() + 40 + 64 * (i / 6));
}
QPoint restingPointer() { return QPoint(1600, 1020); }
QRect gridRect() { return QRect(399, 64, 1514, 895); }
// The grid has as many rows as columns. Multiplying before dividing spreads the rounding, so
// neighbours share an edge and the last cell ends at the grid's end. With 4 columns, cell 5 is in
// row 1, column 1: x from 777 to 1155 and y from 287 to 510, then 2 pixels less on each side.
QRect cellRect(int columns, int index) {
  const QRect grid = gridRect();
  const int row = index / columns, column = index % columns;
  const int x0 = grid.left() + grid.width() * column / columns;
  const int x1 = grid.left() + grid.width() * (column + 1) / columns;
  const int y0 = grid.top() + grid.height() * row / columns;
  const int y1 = grid.top() + grid.height() * (row + 1) / columns;
  // Inside the cell's frame.
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)).adjusted(2, 2, -2, -2);
}
// The menu opens at the pointer.
QPoint openAllItem() { return groupRow() + QPoint(85, 63); }
QPoint stopAllButton() { return QPoint(493, 994); }

// One point near each side of the screen: black at either one means the window does not fill the
// width yet.
bool mainWindowShown(const QImage& screen) {
  return !Journey::near(screen.pixel(40, 540), Qt::black) && !Journey::near(screen.pixel(1880, 540), Qt::black);
}
// The home page's light background where the live-view page has its grid.
bool homePageShown(const QImage& screen) { return Journey::near(screen.pixel(1000, 500), QColor(245, 247, 248)); }
// Text is what stands out from the row's own background (the middle grey of
// the probed band): dark letters on a light row, light letters on a
// selected one. A plain area, such as the black of the start-up splash, has
// none.
bool rowHasText(const QImage& screen, QPoint row) {
  std::array<int, 256> histogram{};
  int pixels = 0;
  for (int x = row.x() - 40; x < row.x() + 40; ++x) {
    for (int y = row.y() - 4; y <= row.y() + 4; ++y) {
      ++histogram[size_t(qGray(screen.pixel(x, y)))];
      ++pixels;
    }
  }
  int background = 0;
  // Finds the median grey: the first level at which the levels up to it hold at least half of the
  // 80 x 9 = 720 pixels. Letters cover less than half of the band, so the median falls on the
  // background.
  for (int seen = 0; background < 255 && (seen += histogram[size_t(background)]) * 2 < pixels;) ++background;
  int standingOut = 0;
  for (int grey = 0; grey < 256; ++grey) {
    // On a white row (255) only greys below 165 count as text, so faint edges and soft shading do
    // not.
    if (std::abs(grey - background) > 90) standingOut += histogram[size_t(grey)];
  }
  return standingOut >= 3;
}

QImage boxOf(const QImage& screen, QPoint box) { return screen.copy(QRect(box - QPoint(7, 7), QSize(15, 15))); }

// Tells that the box changed, not which state it has: unticking a ticked box passes too.
bool tickBox(Journey& journey, QPoint box, const QString& step, int deadlineMs) {
  const QImage before = boxOf(journey.grab(), box);
  journey.click(box);
  return journey.waitForScreen(step, [&](const QImage& screen) { return boxOf(screen, box) != before; }, deadlineMs);
}

// The screen is looked at before each click, because a click on an opened expander would close it
// again. Each click gets up to 3 seconds to take effect; a click made just before the deadline
// still gets its wait.
bool clickUntil(Journey& journey, QPoint expander, const QString& step,
               const std::function<bool(const QImage&)>& shown, int deadlineMs) {
  QElapsedTimer clock;
  clock.start();
  while (!shown(journey.grab())) {
    if (clock.elapsed() > deadlineMs) break;
    journey.click(expander);
    if (journey.waitForScreen(step, shown, std::min<qint64>(3000, deadlineMs))) return true;
  }
  // Reached when the rows show without a click or when the time is up; a fresh picture has the
  // last word.
  return journey.waitForScreen(step, shown, 0) || shown(journey.grab());
}

// Each of the three waits has the whole deadline to itself, so the step can take up to three times
// as long. The last one asks the simulator, since the window can show before the device is
// connected.
QString reachMainWindow(Journey& journey, const devsim::DevSimServer& sim, int deadlineMs) {
  if (journey.waitForWindow(QStringLiteral("qvclient"), deadlineMs) == 0) return QStringLiteral("no main window");
  if (!journey.waitForScreen(QStringLiteral("01_main_window"), mainWindowShown, deadlineMs))
    return QStringLiteral("the main window does not fill the screen");
  if (!waitUntil([&] { return sim.MainConnections() > 0; }, deadlineMs)) return QStringLiteral("the device never logged in");
  return {};
}

QString reachLiveViewPage(Journey& journey, const devsim::DevSimServer& sim, int deadlineMs, int channels) {
  const QString why = reachMainWindow(journey, sim, deadlineMs);
  return why.isEmpty() ? openLiveViewTree(journey, deadlineMs, channels) : why;
}

QString openLiveViewTree(Journey& journey, int deadlineMs, int channels) {
  // The home page from its tab, then the live-view page from its tile.
  const QString why = openFromHome(journey, HomeTile::LiveView, QStringLiteral("02_home_page"),
                                   QStringLiteral("03_live_view_page"), deadlineMs, [](const QImage& screen) {
                                     // Both are needed: the home page gone, and text in the top
                                     // group's row, which shows that the tree has been filled.
                                     return !homePageShown(screen) && rowHasText(screen, QPoint(62, 137));
                                   });
  if (!why.isEmpty()) return why;
  // The tree opened down to the device's channels. An expander is clicked
  // again while its rows do not show (a click while the tree animates, or
  // before the group has its channels, opens nothing); a tree the page
  // shows opened already, as after a new start, is left as it is.
  if (!clickUntil(journey, topGroupExpander(), QStringLiteral("04_group_in_tree"),
                 [](const QImage& screen) { return rowHasText(screen, groupRow()); }, deadlineMs))
    return QStringLiteral("no device group under the top group");
  // The first and the last row stand for all: with 4 channels those at y = 183 and y = 252.
  if (!clickUntil(journey, groupExpander(), QStringLiteral("05_channels_in_tree"), [channels](const QImage& screen) {
        return rowHasText(screen, channelRow(0)) && rowHasText(screen, channelRow(channels - 1));
      }, deadlineMs))
    return QStringLiteral("the device's %1 channels are not in the tree").arg(channels);
  return {};
}

QString openGroupMenu(Journey& journey, int deadlineMs) {
  const QImage before = journey.grab();
  // Button 3 is the right one. The menu is noticed by the pixel that openAllItem will click, so
  // that place is drawn when the step returns.
  journey.click(groupRow(), 3);
  if (!journey.waitForScreen(QStringLiteral("group_menu"), [&before](const QImage& screen) {
        return screen.pixel(openAllItem()) != before.pixel(openAllItem());
      }, deadlineMs))
    return QStringLiteral("the group's menu did not open");
  return {};
}

QString stopAll(Journey& journey, const devsim::DevSimServer& sim, int deadlineMs) {
  journey.click(stopAllButton());
  // Waits for the device's side of the streams to end, not for the cells to change on the screen.
  if (!waitUntil([&] { return sim.Streams() == 0; }, deadlineMs)) return QStringLiteral("the streams did not stop");
  return {};
}

QString closeProgram(Journey& journey, int deadlineMs) {
  const unsigned long window = journey.waitForWindow(QStringLiteral("qvclient"), deadlineMs);
  if (window == 0) return QStringLiteral("no main window");
  // Taken before the close request, so that the confirmation box appearing in the middle of the
  // screen shows as a change.
  const QImage before = journey.grab();
  if (!requestXWindowClose(journey.display(), window)) return QStringLiteral("the close request failed");
  if (!journey.waitForScreen(QStringLiteral("close_confirmation"), [&before](const QImage& screen) {
        return screen.pixel(960, 540) != before.pixel(960, 540);
      }, deadlineMs))
    return QStringLiteral("no confirmation");
  // No window manager: a click on the message gives the box the focus.
  if (!journey.clickForKeyboard(QPoint(960, 500), deadlineMs)) return QStringLiteral("the confirmation never took the keys");
  journey.key(QStringLiteral("Return"));
  // Only an exit with code 0 counts as closed; another code is handed back in the text.
  const int code = journey.waitExit(deadlineMs);
  return code == 0 ? QString() : QStringLiteral("exit code %1").arg(code);
}
}  // namespace road

bool cellShows(const QImage& shot, const QRect& area, const devsim::DevSimServer& sim, int channel) {
  const devsim::PictureReading reading = previewtest::readCell(shot, area, roadPictureSize());
  // The channel number read from the picture is compared first, so the colour below is looked up
  // only for a channel that was read. A cell without a readable picture counts as not showing it.
  if (!reading.ok || reading.channel != channel) return false;
  return devsim::ColoursClose(reading.background, devsim::RgbToYuv(sim.Config().channels[size_t(channel)].colour), 24);
}

// Cell i is expected to show channel i; the result lists the cells that do not, so an empty list
// is success.
QList<int> wrongCells(const QImage& shot, const devsim::DevSimServer& sim, int columns, int count) {
  QList<int> wrong;
  for (int i = 0; i < count; ++i) {
    if (!cellShows(shot, road::cellRect(columns, i), sim, i)) wrong << i;
  }
  return wrong;
}

bool doubleClick(const Journey& journey, QPoint at) {
  // One xdotool run moves the pointer and makes both clicks 60 ms apart; two runs could put the
  // clicks too far apart to count as a double click.
  return runProcess({"env", "DISPLAY=" + journey.display().toStdString(), "xdotool", "mousemove", std::to_string(at.x()),
                     std::to_string(at.y()), "click", "--repeat", "2", "--delay", "60", "1"}) == 0;
}

void dragInSteps(Journey& journey, QPoint from, QPoint to) {
  journey.moveTo(from);
  journey.press();
  constexpr int kSteps = 12;
  // Qt's views start a drag only once the pointer has moved some distance with the button held, so
  // the way is cut into 12 moves. From (0, 0) to (240, 60) each is (20, 5), and the last lands
  // exactly on the target.
  for (int i = 1; i <= kSteps; ++i) journey.moveTo(from + (to - from) * i / kSteps);
  // One more move over the target before the release, so the button comes up 2 pixels right of the
  // given point.
  journey.moveTo(to + QPoint(2, 0));
  journey.release();
}

bool areaChanged(const QImage& before, const QImage& after, const QRect& area) {
  // A single differing pixel is enough, so the area must hold nothing that moves by itself.
  return before.copy(area) != after.copy(area);
}

// The highest id whatever the order of the list, and 0 when no stream has been sent.
uint32_t lastStreamId(const devsim::DevSimServer& sim) {
  const auto streams = sim.SentStreams();
  uint32_t last = 0;
  for (const auto& s : streams) last = std::max(last, s.id);
  return last;
}

}  // namespace qvtest
