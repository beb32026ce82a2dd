/*
 * Sets up the LAN search journey across two joined network namespaces and drives the search tab by
 * fixed screen positions. The constructor makes the namespaces, starts the simulator and seeds the
 * home, in that order, and stops at the first failure; startClient then starts the program on that
 * ground. Of the steps in road, openOnlineDevicesTab waits for a found row, and addTickedDevices
 * and changeAddress work on the rows. Both of these notice their dialog by one pixel of its title
 * bar, compared with a picture taken just before the click.
 */
#include "app/journeys/LanRoad.h"

#include <cstdlib>
#include <utility>

namespace qvtest {

namespace {
// As long as the road's own simulator: the journey ends long before.
constexpr uint32_t kSimLifetimeMs = 900000;
}  // namespace

std::unique_ptr<devsim::DevSimServer> startNetnsRoadSim(const lantest::NetnsPair& pair, int channels,
                                                        std::string& error) {
  // The road's text already has a [device] section; a second one adds the MAC address. The
  // client's address serves as gateway, being the other end of the pair.
  const std::string text = roadSimConfig(channels) + "[device]\nmac = " + kLanRoadMac +
                           "\n[lan]\nnetmask = 255.255.255.0\ngateway = " + lantest::NetnsPair::kClientIp + "\n";
  return lantest::StartNetnsSim(pair, text, kSimLifetimeMs, error);
}

LanRoad::LanRoad(const QString& defaultDb, int channels) {
  // Kept apart from m_error, so that a machine without namespaces skips the journey and does not
  // fail it. On this return and the next one the home stays unseeded.
  if (!pair.Ready()) {
    m_skip = QStringLiteral("network namespaces cannot be made here: ") + QString::fromStdString(pair.Error());
    return;
  }
  std::string why;
  sim = startNetnsRoadSim(pair, channels, why);
  if (!sim) {
    m_error = QStringLiteral("the simulator: ") + QString::fromStdString(why);
    return;
  }
  m_error = seedAccountHome(home, defaultDb);
}

bool LanRoad::startClient(const QString& journeyName, const QString& program) {
  // After a skip this returns false with error() empty, so skipReason() is to be asked first. An
  // error stays set, and later calls are refused too.
  if (!m_skip.isEmpty() || !m_error.isEmpty()) return false;
  // The journey is the last public member, so it is destroyed before the simulator, the home and
  // the namespaces it runs in.
  journey = std::make_unique<Journey>(journeyName, QSize(1920, 1080), QString::fromStdString(pair.ClientNs()));
  if (!journey->ready()) {
    m_error = journey->error();
    return false;
  }
  if (!journey->start(program, {})) {
    m_error = journey->error();
    return false;
  }
  return true;
}

namespace road {
// Read from screenshots of the program on the 1920 x 1080 screen.
QPoint onlineDevicesTab() { return QPoint(167, 83); }
// Rows count from 0 and are 28 pixels apart: row 2 has its middle at y = 174 + 56 = 230.
QPoint foundRowName(int row) { return QPoint(131, 174 + 28 * row); }
QRect foundRowAddress(int row) { return QRect(205, 164 + 28 * row, 135, 20); }
QPoint foundRowTick(int row) { return QPoint(969, 174 + 28 * row); }
// Of an added row: its add button is gone and the edit button centred.
QPoint foundRowEdit(int row) { return QPoint(899, 174 + 28 * row); }
QPoint addFoundDevicesButton() { return QPoint(1745, 1018); }

QPoint addDialogTitleBar() { return QPoint(949, 451); }
QPoint addDialogUser() { return QPoint(989, 488); }
QPoint addDialogPassword() { return QPoint(989, 516); }
QPoint addDialogButton() { return QPoint(1027, 545); }

// Against the row's own background (white, or the selection's colour)
// further right in the same column.
bool foundRowTickShown(const QImage& screen, int row) {
  const QPoint at = foundRowTick(row);
  // Sampled 60 pixels right of the box, well outside the 17 x 17 pixels counted below.
  const QRgb background = screen.pixel(at.x() + 60, at.y());
  int drawn = 0;
  for (int x = at.x() - 8; x <= at.x() + 8; ++x) {
    for (int y = at.y() - 8; y <= at.y() + 8; ++y) {
      const QRgb p = screen.pixel(x, y);
      // The differences of the three colours are summed: a grey 31 levels off on each gives 93 and
      // counts, one 30 levels off gives 90 and does not.
      if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
              std::abs(qBlue(p) - qBlue(background)) > 90)
        ++drawn;
    }
  }
  return drawn >= 12;
}

QPoint networkDialogTitleBar() { return QPoint(949, 359); }
QPoint networkDialogAddress() { return QPoint(1014, 487); }
QPoint networkDialogUser() { return QPoint(1014, 575); }
QPoint networkDialogPassword() { return QPoint(1014, 604); }
QPoint networkDialogOk() { return QPoint(1059, 634); }

QString changeAddress(Journey& journey, int row, const QString& address, const QString& user,
                      const QString& password, int deadlineMs) {
  // Click results are not looked at here; a click that missed shows as the wait below running out.
  const QImage before = journey.grab();
  journey.click(foundRowEdit(row));
  if (!journey.waitForScreen(QStringLiteral("08_network_dialog"), [&before](const QImage& screen) {
        return screen.pixel(networkDialogTitleBar()) != before.pixel(networkDialogTitleBar());
      }, deadlineMs))
    return QStringLiteral("no network change dialog");
  journey.click(networkDialogTitleBar());
  // Each field's text replaced: selected whole, then typed over.
  const std::pair<QPoint, QString> fields[] = {
      {networkDialogAddress(), address}, {networkDialogUser(), user}, {networkDialogPassword(), password}};
  for (const auto& field : fields) {
    journey.click(field.first);
    journey.key(QStringLiteral("ctrl+a"));
    journey.type(field.second);
  }
  journey.screenshot(QStringLiteral("08b_network_dialog_filled"));
  // Taken again with the dialog open and filled: the picture from before the dialog would not tell
  // when it goes.
  const QImage filled = journey.grab();
  journey.click(networkDialogOk());
  if (!journey.waitForScreen(QStringLiteral("08c_network_dialog_closed"), [&filled](const QImage& screen) {
        return screen.pixel(networkDialogTitleBar()) != filled.pixel(networkDialogTitleBar());
      }, deadlineMs))
    return QStringLiteral("the network change dialog stays open");
  return {};
}

QString addTickedDevices(Journey& journey, const QString& user, const QString& password, int deadlineMs) {
  const QImage before = journey.grab();
  journey.click(addFoundDevicesButton());
  if (!journey.waitForScreen(QStringLiteral("06_add_dialog"), [&before](const QImage& screen) {
        return screen.pixel(addDialogTitleBar()) != before.pixel(addDialogTitleBar());
      }, deadlineMs))
    return QStringLiteral("no add dialog");
  // No window manager: a click on the frame's title bar gives the dialog
  // the keyboard, a click on a field its focus.
  journey.click(addDialogTitleBar());
  journey.click(addDialogUser());
  // Nothing is selected first, unlike in changeAddress, so both fields are taken to open empty.
  journey.type(user);
  journey.click(addDialogPassword());
  journey.type(password);
  journey.screenshot(QStringLiteral("06b_add_dialog_filled"));
  const QImage filled = journey.grab();
  journey.click(addDialogButton());
  // The closed dialog is all that is checked; whether the devices were added is for the caller to
  // find out.
  if (!journey.waitForScreen(QStringLiteral("06c_add_dialog_closed"), [&filled](const QImage& screen) {
        return screen.pixel(addDialogTitleBar()) != filled.pixel(addDialogTitleBar());
      }, deadlineMs))
    return QStringLiteral("the add dialog stays open");
  return {};
}

QString openOnlineDevicesTab(Journey& journey, int deadlineMs) {
  journey.click(onlineDevicesTab());
  // A search that finds nothing ends here as well, once the deadline has passed.
  if (!journey.waitForScreen(QStringLiteral("04_search_lists_device"),
                             [](const QImage& screen) { return rowHasText(screen, foundRowName(0)); }, deadlineMs))
    return QStringLiteral("the search tab shows no found device");
  return {};
}
}  // namespace road

}  // namespace qvtest
