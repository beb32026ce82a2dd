// The client's own device web pages on the real program qvclient, on a
// virtual X server with a temporary home and the device simulator, by
// clicks and keys into the web view: the status page shows the channels'
// states from 610/611; on the motion page channel 1's sensitivity is
// changed and saved (the simulator's 516 block changes at byte 8 alone);
// the accounts page shows its rows and changes a password through each of
// its two ways (800 for the administrator, 2000 for another account),
// each confirmed with the device password, each then logging the
// simulator in; the camera parameter files and the device log export
// (artifacts/qvclient_web_files/). Screenshots under
// artifacts/qvclient_web_pages/. The
// disabled case prints the figures (bench/web_pages_figures.sh).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "app/journeys/DeviceRoad.h"
#include "app/journeys/DeviceTableJourney.h"
#include "core/sim/SimDevice.h"
#include "devsim/DevSimConfig.h"
#include "sdk/net/upgrade/UpgradeTestUtil.h"
#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimServer.h"
#include "devsim/DevSimServices.h"
#include "support/Files.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XlsxReadBack.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace qvtest {
namespace {

const char* const kSimConfig =
    "[device]\ntype = 6\nname = WebPages\nchannels = 2\n"
    "[user admin]\npassword = devsim\nadmin = 1\n"
    "[user guest]\npassword = guest1\n"
    "[ipc_param]\nbytes = 2048\n"
    "[device_log]\nentry = 2020-05-01 10:00:00 2 5 1\nentry = 2020-05-01 11:30:15 3 1 admin 127.0.0.1\n"
    "entry = 2020-05-02 08:00:00 1 2 admin 127.0.0.1\n";

// The page's colours the probes look for.
const QColor kBand(0x1b, 0x7f, 0x3b);       // the device's name band: the page is online
const QColor kOnline(0xd7, 0xf0, 0xdd);     // a status cell "on"
const QColor kFormReady(0xe3, 0xec, 0xfb);  // a form read and shown
const QColor kSaved(0xdf, 0xf3, 0xe4);      // a form saved, a password changed

// The menu's fixed rows (css/config.css): the header, the menu's padding,
// then rows of 26 + 2 (entries) and 20 + 2 (headings).
constexpr int kHeader = 72;
constexpr int kMenuPad = 6;
constexpr int kEntry = 28;
constexpr int kHeading = 22;
// The remote-setting dialog's close button (its title bar's right end).
const QPoint kCloseButton(1714, 115);
// The remote-setting button of a row (edit, remote setting, delete).
QPoint remoteButtonOfRow(int row) { return road::deleteButtonOfRow(row) - QPoint(30, 0); }

// The bounding box of a colour's pixels (every other pixel), or an empty rect.
QRect areaOf(const QImage& screen, const QColor& colour, int tolerance = 3) {
  int left = screen.width(), top = screen.height(), right = -1, bottom = -1;
  for (int y = 0; y < screen.height(); y += 2)
    for (int x = 0; x < screen.width(); x += 2)
      if (Journey::near(screen.pixel(x, y), colour, tolerance)) {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
      }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Whether the content area's message line (below a part's heading and
// tool bar) shows that colour: the band of a form read or saved.
bool messageBand(const QImage& screen, QPoint origin, const QColor& colour) {
  const QRect line(origin + QPoint(236, kHeader + 12), origin + QPoint(1200, kHeader + 380));
  int hits = 0;
  for (int y = line.top(); y <= line.bottom() && y < screen.height(); y += 2)
    for (int x = line.left(); x <= line.right() && x < screen.width(); x += 4)
      if (Journey::near(screen.pixel(x, y), colour, 2)) ++hits;
  return hits > 100;
}

// Runs of a colour down one column: the rows of a table whose cells have it.
int runsDown(const QImage& screen, const QColor& colour, int x) {
  int runs = 0;
  bool in = false;
  for (int y = 0; y < screen.height(); ++y) {
    const bool hit = Journey::near(screen.pixel(x, y), colour, 3);
    if (hit && !in) ++runs;
    in = hit;
  }
  return runs;
}
// The rows of the leftmost column of cells of that colour, counted down
// its left padding, where no text is.
int rowsOf(const QImage& screen, const QColor& colour) {
  const QRect area = areaOf(screen, colour);
  return area.isValid() ? runsDown(screen, colour, area.left() + 2) : 0;
}

class QvclientWebPages : public DeviceTableJourney {
 protected:
  std::unique_ptr<devsim::DevSimServer> makeSim(std::string& error) override {
    return devsim::StartDevSimFromText(kSimConfig, "127.0.0.1", 900000, error);
  }

  // Opens the device's page from the table; the page's origin on screen.
  QPoint openPage(Journey& journey, const QString& step) {
    if (!journey.click(remoteButtonOfRow(0))) return {};
    QPoint origin;
    journey.waitForScreen(step, [&](const QImage& screen) {
      const QRect band = areaOf(screen, kBand);
      if (!band.isValid() || band.width() < 150) return false;
      origin = band.topLeft();
      m_origin = origin;
      return true;
    }, kJourneyDeadlineMs);
    return origin;
  }
  // The centre of a menu row, by how many entries and headings stand above it.
  static QPoint menuRow(QPoint origin, int entriesAbove, int headingsAbove) {
    return origin + QPoint(kMenuPad + 100, kHeader + kMenuPad + entriesAbove * kEntry + headingsAbove * kHeading + 13);
  }
  // A point on the open part's heading: a click there gives no focus, and
  // the next Tab goes to the part's first control.
  static QPoint heading(QPoint origin) { return origin + QPoint(220 + 16 + 4, kHeader + 10 + 12); }

  // Closes the dialog by its title bar's close button, back to the table.
  bool closePage(Journey& journey, const QString& step) {
    if (!journey.click(kCloseButton)) return false;
    return journey.waitForScreen(step, [](const QImage& s) { return !areaOf(s, kBand).isValid(); },
                                 kJourneyDeadlineMs);
  }
  bool waitColour(Journey& journey, const QString& step, const QColor& colour, bool shown = true) {
    return journey.waitForScreen(step, [&](const QImage& s) { return messageBand(s, m_origin, colour) == shown; },
                                 kJourneyDeadlineMs);
  }
  // Clicks a menu row and waits until the part's top is drawn anew and
  // still: on a loaded machine a key can come before the layout.
  bool openPart(Journey& journey, QPoint row, const QString& step, QPoint origin) {
    const QRect top(origin + QPoint(236, kHeader), QSize(600, 160));
    const QImage before = journey.grab().copy(top);
    if (!journey.click(row)) return false;
    QImage last;
    return journey.waitForScreen(step, [&](const QImage& s) {
      const QImage now = s.copy(top);
      const bool settled = now != before && now == last;
      last = now;
      return settled;
    }, kJourneyDeadlineMs);
  }
  QPoint m_origin;  // the page's origin on screen, once it is open
  void keys(Journey& journey, const QString& key, int times) {
    for (int i = 0; i < times; ++i) journey.key(key);
  }
  // Whether the account logs the simulator in with that password.
  bool logsIn(const std::string& user, const std::string& password) {
    DevEventRecorder rec;
    devBase* sdk = nullptr;
    int tag = 0;
    const bool ok = bool(loginToSim(*sim, rec, &tag, &sdk, user, password));
    if (sdk) devBase::destroyDev(&sdk);
    return ok;
  }
};

TEST_F(QvclientWebPages, StatusMotionAndAccountsByClicks) {
  Journey journey("qvclient_web_pages");
  ASSERT_NO_FATAL_FAILURE(startAtTable(journey));
  const QPoint origin = openPage(journey, QStringLiteral("10_page_online"));
  ASSERT_FALSE(origin.isNull()) << "the page never showed the device";

  // (1) The status page (opened first): one "on" state cell per channel's row.
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("11_status"),
                                    [](const QImage& s) { return rowsOf(s, kOnline) == 2; }, kJourneyDeadlineMs))
      << "the status page does not show the two channels online";

  // The motion page (the first of the alarm family): channel 1 (shown
  // first), its first field is the sensitivity.
  const devsim::ParamBlock before = sim->Services().Params().Current(516).value();
  ASSERT_TRUE(journey.click(menuRow(origin, 7, 2)));
  ASSERT_TRUE(waitColour(journey, QStringLiteral("20_motion_form"), kFormReady)) << "the motion form never filled";
  const int sensitivity = (before.list[0][8] + 2) % 100;
  ASSERT_TRUE(journey.click(heading(origin)));
  keys(journey, QStringLiteral("Tab"), 5);  // channel, refresh, defaults, save, the sensitivity
  journey.key(QStringLiteral("ctrl+a"));
  journey.type(QString::number(sensitivity));
  journey.screenshot(QStringLiteral("21_motion_changed"));
  journey.key(QStringLiteral("shift+Tab"));  // back to Save
  journey.key(QStringLiteral("space"));
  ASSERT_TRUE(waitColour(journey, QStringLiteral("22_motion_saved"), kSaved)) << "the save was not confirmed";
  const devsim::ParamBlock after = sim->Services().Params().Current(516).value();
  // Byte 8 of channel 1's block, and nothing else.
  EXPECT_EQ(devsim::ChangedBytes(before, after), (std::vector<std::pair<int, size_t>>{{0, 8}}));
  EXPECT_EQ(after.list[0][8], sensitivity);

  // (2) The accounts page: its rows read (the screenshot shows the masks).
  ASSERT_TRUE(journey.click(menuRow(origin, 1, 0)));
  ASSERT_TRUE(waitColour(journey, QStringLiteral("30_accounts"), kFormReady)) << "the accounts never showed";
  // The administrator's password through ModifyPassword (800).
  ASSERT_TRUE(journey.click(heading(origin)));
  keys(journey, QStringLiteral("Tab"), 2);  // account, new password
  journey.type(QStringLiteral("Admin77"));
  journey.key(QStringLiteral("Tab"));  // the device password
  journey.type(QStringLiteral("devsim"));
  journey.key(QStringLiteral("Tab"));  // change the administrator's password
  journey.key(QStringLiteral("space"));
  ASSERT_TRUE(waitColour(journey, QStringLiteral("31_admin_changed"), kSaved));
  EXPECT_TRUE(waitUntil([&] { return sim->Services().Passwords().Of("admin") == "Admin77"; }, kJourneyDeadlineMs));
  EXPECT_TRUE(logsIn("admin", "Admin77"));
  // The guest's through a save of the page (2000).
  ASSERT_TRUE(journey.click(menuRow(origin, 0, 0)));  // away and back: the accounts read again
  ASSERT_TRUE(journey.click(menuRow(origin, 1, 0)));
  ASSERT_TRUE(waitColour(journey, QStringLiteral("32_accounts_again"), kFormReady));
  ASSERT_TRUE(journey.click(heading(origin)));
  journey.key(QStringLiteral("Tab"));   // the account
  journey.key(QStringLiteral("Down"));  // the guest
  journey.key(QStringLiteral("Tab"));
  journey.type(QStringLiteral("Guest55"));
  journey.key(QStringLiteral("Tab"));
  journey.type(QStringLiteral("devsim"));
  keys(journey, QStringLiteral("Tab"), 2);  // past the administrator's way to the account's save
  journey.key(QStringLiteral("space"));
  ASSERT_TRUE(waitColour(journey, QStringLiteral("33_guest_changed"), kSaved));
  EXPECT_TRUE(waitUntil([&] { return sim->Services().Passwords().Of("guest") == "Guest55"; }, kJourneyDeadlineMs));
  EXPECT_TRUE(logsIn("guest", "Guest55"));

  ASSERT_TRUE(closePage(journey, QStringLiteral("40_closed")));
  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
}

// The live picture page by clicks: the menu's "Live picture", the channel
// list stepped down to channel 2, and the picture probed for the
// simulator's colour of that channel (a black or another channel's picture
// fails).
TEST_F(QvclientWebPages, LivePictureOfChannelTwoByClicks) {
  Journey journey("qvclient_web_live");
  ASSERT_NO_FATAL_FAILURE(startAtTable(journey));
  const QPoint origin = openPage(journey, QStringLiteral("10_page_online"));
  ASSERT_FALSE(origin.isNull()) << "the page never showed the device";
  ASSERT_TRUE(journey.click(menuRow(origin, 3, 0)));
  // The picture area: below the heading and the channel row, 300 x 250.
  const QRect picture(origin + QPoint(236, kHeader + 70), QSize(300, 250));
  const auto showsColour = [&](const QImage& screen, const QColor& colour) {
    int hits = 0;
    for (int y = picture.top(); y <= picture.bottom() && y < screen.height(); y += 4)
      for (int x = picture.left(); x <= picture.right() && x < screen.width(); x += 4)
        if (Journey::near(screen.pixel(x, y), colour, 40)) ++hits;
    return hits > 1500;  // of about 4700 probes: the field, not the digits
  };
  const devsim::Rgb first = devsim::DefaultChannelColour(0), second = devsim::DefaultChannelColour(1);
  const QColor channel1(first.r, first.g, first.b), channel2(second.r, second.g, second.b);
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("20_live_channel1"),
                                    [&](const QImage& s) { return showsColour(s, channel1); }, kJourneyDeadlineMs))
      << "the live page never showed channel 1";
  ASSERT_TRUE(journey.click(heading(origin)));
  journey.key(QStringLiteral("Tab"));   // the channel list
  journey.key(QStringLiteral("Down"));  // channel 2
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("21_live_channel2"),
                                    [&](const QImage& s) { return showsColour(s, channel2) && !showsColour(s, channel1); },
                                    kJourneyDeadlineMs))
      << "the live page never showed channel 2";
  ASSERT_TRUE(closePage(journey, QStringLiteral("30_closed")));
}

// The maintenance page by clicks: the e-mail test shows the device's
// answer (MainType 7), an upgrade of a file chosen in the program's file
// dialog reaches "upgrade ok", and a start the device refuses shows as
// failed: the result line's band in the colour of each outcome.
TEST_F(QvclientWebPages, MaintenanceTestAndUpgradeByClicks) {
  Journey journey("qvclient_web_maintenance");
  ASSERT_NO_FATAL_FAILURE(startAtTable(journey));
  QTemporaryDir dir;
  const upgradetest::FirmwareFile firmware = upgradetest::MakeFirmware({3000, 5000});
  const QString path = dir.filePath(QStringLiteral("device.sw"));
  ASSERT_TRUE(upgradetest::WriteBytes(path.toStdString(), firmware.bytes));
  const QPoint origin = openPage(journey, QStringLiteral("10_page_online"));
  ASSERT_FALSE(origin.isNull()) << "the page never showed the device";
  // The maintenance part drawn, and still, before its buttons are clicked:
  // on a loaded machine a click can come before the part is laid out.
  const QRect emailButton(origin + QPoint(240, 315), QSize(100, 28));
  const QImage beforeMenu = journey.grab().copy(emailButton);
  ASSERT_TRUE(journey.click(menuRow(origin, 4, 0)));
  QImage lastDrawn;
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("15_maintenance"), [&](const QImage& s) {
    const QImage now = s.copy(emailButton);
    const bool settled = now != beforeMenu && now == lastDrawn;
    lastDrawn = now;
    return settled;
  }, kJourneyDeadlineMs)) << "the maintenance part never showed";
  const QColor kOk(0xdf, 0xf3, 0xe4), kFailed(0xfd, 0xec, 0xea);
  const auto resultBand = [&](const QImage& screen, const QColor& colour) {
    int hits = 0;
    // The result line sits under the page's last section (the parameter
    // backup's buttons).
    for (int y = origin.y() + 436; y < origin.y() + 580 && y < screen.height(); y += 2)
      for (int x = origin.x() + 236; x < origin.x() + 900 && x < screen.width(); x += 4)
        if (Journey::near(screen.pixel(x, y), colour, 2)) ++hits;
    return hits > 100;
  };

  ASSERT_EQ(sim->Command("answer 301 0 000000004f4b00").substr(0, 2), "ok");
  ASSERT_TRUE(journey.click(origin + QPoint(280, 329)));  // "E-mail test"
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("20_email_answered"),
                                    [&](const QImage& s) { return resultBand(s, kOk); }, kJourneyDeadlineMs))
      << "the e-mail test's answer never showed";

  // "Choose file": the program's file dialog opens over the page's middle.
  const QRect middle(origin + QPoint(300, 200), QSize(600, 300));
  const QImage before = journey.grab().copy(middle);
  ASSERT_TRUE(journey.click(origin + QPoint(281, 399)));
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("30_file_dialog"),
                                    [&](const QImage& s) { return s.copy(middle) != before; }, kJourneyDeadlineMs));
  journey.type(path);
  journey.key(QStringLiteral("Return"));
  // The chosen path shows beside the button.
  const QImage chosen = journey.grab().copy(QRect(origin + QPoint(330, 390), QSize(400, 20)));
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("31_file_chosen"), [&](const QImage& s) {
    return s.copy(QRect(origin + QPoint(330, 390), QSize(400, 20))) != chosen;
  }, kJourneyDeadlineMs));
  ASSERT_TRUE(journey.click(origin + QPoint(273, 426)));  // "Upgrade"
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("32_upgrade_ok"),
                                    [&](const QImage& s) { return resultBand(s, kOk); }, kJourneyDeadlineMs))
      << "the upgrade never reached upgrade ok";

  ASSERT_EQ(sim->Command("refuse 5139 1").substr(0, 2), "ok");
  ASSERT_TRUE(journey.click(origin + QPoint(273, 426)));
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("40_upgrade_refused"),
                                    [&](const QImage& s) { return resultBand(s, kFailed); }, kJourneyDeadlineMs))
      << "a refused upgrade never showed as failed";
  ASSERT_TRUE(closePage(journey, QStringLiteral("50_closed")));
}

// The camera parameter page and the device log page by clicks and keys,
// with the program's own file dialogs: channels 1 and 2 exported into a
// folder typed into the folder dialog, each file then chosen and imported
// into both channels ("Status" [0, 0]: the simulator's blobs equal the
// file); the device log of 2020 searched and exported into a folder, the
// spreadsheet read back by openpyxl row for row as the simulator's log.
TEST_F(QvclientWebPages, CameraParameterFilesAndDeviceLogExportByClicks) {
  Journey journey("qvclient_web_files");
  ASSERT_NO_FATAL_FAILURE(startAtTable(journey));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QPoint origin = openPage(journey, QStringLiteral("10_page_online"));
  ASSERT_FALSE(origin.isNull()) << "the page never showed the device";
  const QColor kOk(0xdf, 0xf3, 0xe4), kFailed(0xfd, 0xec, 0xea);
  const auto band = [&](const QImage& screen, const QColor& colour) {
    int hits = 0;
    for (int y = origin.y() + kHeader + 120; y < origin.y() + kHeader + 420 && y < screen.height(); y += 2)
      for (int x = origin.x() + 236; x < origin.x() + 900 && x < screen.width(); x += 4)
        if (Journey::near(screen.pixel(x, y), colour, 2)) ++hits;
    return hits > 100;
  };
  // A dialog of the program over the page's middle (below the parts'
  // buttons and result lines, where nothing else changes), then the typed path.
  const QRect middle(origin + QPoint(500, 420), QSize(600, 250));
  const auto answerDialog = [&](const QString& step, const QString& path) {
    const QImage before = journey.grab().copy(middle);
    journey.key(QStringLiteral("space"));
    if (!journey.waitForScreen(step, [&](const QImage& s) { return s.copy(middle) != before; }, kJourneyDeadlineMs))
      return false;
    journey.type(path);
    journey.key(QStringLiteral("Return"));
    // Gone again, so that the next keys reach the page.
    return journey.waitForScreen(step + QStringLiteral("_closed"),
                                 [&](const QImage& s) { return s.copy(middle) == before; }, kJourneyDeadlineMs);
  };
  const auto blob = [&](uint32_t c) { return sim->Services().CameraParams().Blob(c); };
  const auto read = [](const QString& path) { return ReadFile(path.toStdString()); };

  // (5) Camera parameters: check channels 1 and 2, export into the folder.
  ASSERT_TRUE(openPart(journey, menuRow(origin, 6, 0), QStringLiteral("20_camera_page"), origin));
  ASSERT_TRUE(journey.click(heading(origin)));
  journey.key(QStringLiteral("Tab"));  // channel 1
  journey.key(QStringLiteral("space"));
  journey.key(QStringLiteral("Tab"));  // channel 2
  journey.key(QStringLiteral("space"));
  journey.key(QStringLiteral("Tab"));  // Export: the folder dialog
  ASSERT_TRUE(answerDialog(QStringLiteral("21_folder_dialog"), folder.path()));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(folder.filePath("IPC_CH2.bin")); }, kJourneyDeadlineMs))
      << "the export wrote no file of channel 2";
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("22_exported"), [&](const QImage& s) { return band(s, kOk); },
                                    kJourneyDeadlineMs));
  EXPECT_EQ(read(folder.filePath("IPC_CH1.bin")), blob(1));
  EXPECT_EQ(read(folder.filePath("IPC_CH2.bin")), blob(2));

  // Each file chosen in the file dialog and imported into both channels.
  int step = 30;
  for (const char* name : {"IPC_CH1.bin", "IPC_CH2.bin"}) {
    const QString file = folder.filePath(QLatin1String(name));
    const uint32_t writes = sim->Services().CameraParams().Writes();
    ASSERT_TRUE(journey.click(heading(origin)));
    for (int i = 0; i < 4; ++i) journey.key(QStringLiteral("Tab"));  // channels, Export, Choose file
    ASSERT_TRUE(answerDialog(QStringLiteral("%1_file_dialog").arg(step++), file));
    ASSERT_TRUE(journey.click(heading(origin)));
    for (int i = 0; i < 5; ++i) journey.key(QStringLiteral("Tab"));  // ... Import
    journey.key(QStringLiteral("space"));
    ASSERT_TRUE(waitUntil([&] { return sim->Services().CameraParams().Writes() > writes; }, kJourneyDeadlineMs))
        << name << " was never sent";
    EXPECT_TRUE(journey.waitForScreen(QStringLiteral("%1_imported").arg(step++),
                                      [&](const QImage& s) { return band(s, kOk) && !band(s, kFailed); },
                                      kJourneyDeadlineMs))
        << name;
    EXPECT_EQ(blob(1), read(file)) << name;
    EXPECT_EQ(blob(2), read(file)) << name;
  }

  // The device log of 2020, searched and exported.
  ASSERT_TRUE(openPart(journey, menuRow(origin, 5, 0), QStringLiteral("40_log_page"), origin));
  ASSERT_TRUE(journey.click(heading(origin)));
  journey.key(QStringLiteral("Tab"));
  journey.key(QStringLiteral("ctrl+a"));
  journey.type(QStringLiteral("2020-01-01 00:00:00"));
  journey.key(QStringLiteral("Tab"));
  journey.key(QStringLiteral("ctrl+a"));
  journey.type(QStringLiteral("2020-12-31 23:59:59"));
  journey.key(QStringLiteral("Tab"));  // Search
  journey.key(QStringLiteral("space"));
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("41_log_found"), [&](const QImage& s) { return band(s, kOk); },
                                    kJourneyDeadlineMs));
  QTemporaryDir sheets;
  ASSERT_TRUE(journey.click(heading(origin)));
  for (int i = 0; i < 4; ++i) journey.key(QStringLiteral("Tab"));  // From, To, Search, Export
  // The result line says "exported" in place of the search's count.
  const QRect lines(origin + QPoint(236, kHeader + 120), QSize(664, 300));
  const QImage found = journey.grab().copy(lines);
  ASSERT_TRUE(answerDialog(QStringLiteral("42_folder_dialog"), sheets.path()));
  const QString book = sheets.filePath(QStringLiteral("DeviceLog.xlsx"));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(book); }, kJourneyDeadlineMs)) << "no spreadsheet written";
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("43_log_exported"),
                                    [&](const QImage& s) { return band(s, kOk) && s.copy(lines) != found; },
                                    kJourneyDeadlineMs));
  const XlsxReadBack rows = readXlsx(book);
  ASSERT_TRUE(rows.ok) << rows.error.toStdString();
  // The simulator's log of 2020 as its configuration gives it.
  const QVector<QStringList> expected{{"2020-05-01 10:00:00", "2/5", "CH2"},
                                      {"2020-05-01 11:30:15", "3/1", ""},
                                      {"2020-05-02 08:00:00", "1/2", ""}};
  ASSERT_EQ(rows.sheets.size(), 1);
  EXPECT_EQ(cellTexts(rows.sheets[0], 3), expected);
  ASSERT_TRUE(closePage(journey, QStringLiteral("50_closed")));
}

// Figures, run by bench/web_pages_figures.sh: click to the first form
// filled (the session's first open, then later ones) and switching between
// two forms, each timed by polling the screen. Prints; asserts only that
// each step happened.
TEST_F(QvclientWebPages, DISABLED_Figures) {
  constexpr int kRounds = 10;
  Journey journey("qvclient_web_pages_figures");
  ASSERT_NO_FATAL_FAILURE(startAtTable(journey));
  const QPoint origin = openPage(journey, QStringLiteral("10_page_online"));
  ASSERT_FALSE(origin.isNull());
  const auto timedOpen = [&](QPoint row) -> qint64 {
    QElapsedTimer clock;
    clock.start();
    if (!journey.click(row)) return -1;
    if (!waitColour(journey, QStringLiteral("20_form"), kFormReady)) return -1;
    return clock.elapsed();
  };
  const QPoint motion = menuRow(origin, 7, 2), abnormal = menuRow(origin, 8, 2), status = menuRow(origin, 0, 0);
  const qint64 first = timedOpen(motion);
  ASSERT_GE(first, 0);
  qint64 later = 0, switching = 0, slowest = 0;
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_TRUE(journey.click(status));
    ASSERT_TRUE(waitColour(journey, QStringLiteral("21_status"), kFormReady, false));
    const qint64 ms = timedOpen(i % 2 ? motion : abnormal);
    ASSERT_GE(ms, 0);
    later += ms;
    // Straight from one form to the other: done when the band shows over
    // other fields than before.
    const QRect fields(m_origin + QPoint(236, kHeader + 150), m_origin + QPoint(900, kHeader + 550));
    const QImage was = journey.grab().copy(fields);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(journey.click(i % 2 ? abnormal : motion));
    ASSERT_TRUE(journey.waitForScreen(
        QStringLiteral("22_switched"),
        [&](const QImage& s) { return messageBand(s, m_origin, kFormReady) && s.copy(fields) != was; },
        kJourneyDeadlineMs));
    const qint64 sw = clock.elapsed();
    switching += sw;
    slowest = std::max(slowest, sw);
  }
  // What one poll of the screen costs (grab and probe), the figures' resolution.
  QElapsedTimer pollClock;
  pollClock.start();
  constexpr int kPolls = 10;
  for (int i = 0; i < kPolls; ++i) (void)messageBand(journey.grab(), m_origin, kFormReady);
  std::printf("web pages: one screen poll %lld ms\n", static_cast<long long>(pollClock.elapsed() / kPolls));
  std::printf("web pages: click to first form filled, first open %lld ms (target < 3000); later opens mean %lld ms "
              "(target < 1500); switching between two forms mean %lld ms, slowest %lld ms (target < 300); "
              "screen polled\n",
              static_cast<long long>(first), static_cast<long long>(later / kRounds),
              static_cast<long long>(switching / kRounds), static_cast<long long>(slowest));
  std::fflush(stdout);
  ASSERT_TRUE(closePage(journey, QStringLiteral("30_closed")));
  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
}

}  // namespace
}  // namespace qvtest
