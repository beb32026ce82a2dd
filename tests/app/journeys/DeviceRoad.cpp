#include "app/journeys/DeviceRoad.h"

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"

namespace qvtest {
namespace road {
// Read from screenshots of the program on the 1920 x 1080 screen.
QPoint addDeviceButton() { return QPoint(1834, 120); }
QPoint exportDevicesButton() { return QPoint(1743, 120); }
// Three operation buttons (edit, remote setting, delete) centred in the
// operation column (1516-1896): the delete button 30 right of its middle.
QPoint deleteButtonOfRow(int row) { return QPoint(1736, 179 + 28 * row); }
// Four buttons of 25 with 5 between, centred in the same column.
QPoint upgradeButtonOfRow(int row) { return QPoint(1758, 178 + 28 * row); }

bool upgradeOffered(const QImage& screen, int row) {
  const QPoint at = upgradeButtonOfRow(row);
  int orange = 0;
  for (int x = at.x() - 10; x <= at.x() + 10; ++x) {
    for (int y = at.y() - 10; y <= at.y() + 10; ++y) {
      const QRgb p = screen.pixel(x, y);
      if (qRed(p) > 180 && qGreen(p) > 90 && qGreen(p) < 200 && qBlue(p) < 90) ++orange;
    }
  }
  return orange >= 6;
}

QPoint dialogTitleBar() { return QPoint(800, 284); }
QPoint firstRowName() { return QPoint(120, 179); }

// The status column (748-939) shows a green plug for a device online.
QPoint statusOfRow(int row) { return QPoint(858, 179 + 28 * row); }

bool deviceRowOnline(const QImage& screen, int row) {
  const QPoint at = statusOfRow(row);
  int green = 0;
  // Wide across the column: its place follows the widths of the columns
  // before it, which follow their header texts' font.
  for (int x = at.x() - 40; x <= at.x() + 40; ++x) {
    for (int y = at.y() - 12; y <= at.y() + 12; ++y) {
      const QRgb p = screen.pixel(x, y);
      if (qGreen(p) > qRed(p) + 50 && qGreen(p) > qBlue(p) + 10) ++green;
    }
  }
  return green >= 20;
}

QString reachDeviceManagementPage(Journey& journey, int deadlineMs) {
  if (journey.waitForWindow(QStringLiteral("qvclient"), deadlineMs) == 0) return QStringLiteral("no main window");
  if (!journey.waitForScreen(QStringLiteral("01_main_window"), mainWindowShown, deadlineMs))
    return QStringLiteral("the main window does not fill the screen");
  return openFromHome(journey, HomeTile::DeviceManagement, QStringLiteral("02_home_page"),
                      QStringLiteral("03_device_management_page"), deadlineMs);
}

QString addDeviceByAddress(Journey& journey, const QString& name, const QString& address, const QString& port,
                           const QString& user, const QString& password, int deadlineMs) {
  const QImage before = journey.grab();
  journey.click(addDeviceButton());
  if (!journey.waitForScreen(QStringLiteral("03a_add_dialog"), [&before](const QImage& screen) {
        return screen.pixel(dialogTitleBar()) != before.pixel(dialogTitleBar());
      }, deadlineMs))
    return QStringLiteral("no add dialog");
  // No window manager: a click on the frame's title bar gives the dialog
  // the keyboard, whose focus is on the name field. Then the fields in
  // their tab order: name, login type (address login), address, port, user,
  // password, the add button.
  if (!journey.clickForKeyboard(dialogTitleBar(), deadlineMs)) return QStringLiteral("the add dialog never took the keys");
  journey.type(name);
  journey.key(QStringLiteral("Tab"));
  journey.key(QStringLiteral("Tab"));
  journey.type(address);
  journey.key(QStringLiteral("Tab"));
  journey.type(port);
  journey.key(QStringLiteral("Tab"));
  journey.type(user);
  journey.key(QStringLiteral("Tab"));
  journey.type(password);
  journey.screenshot(QStringLiteral("03b_add_dialog_filled"));
  journey.key(QStringLiteral("Tab"));
  journey.key(QStringLiteral("space"));
  if (!journey.waitForScreen(QStringLiteral("03c_device_row"), [](const QImage& screen) {
        return rowHasText(screen, firstRowName());
      }, deadlineMs))
    return QStringLiteral("no row for the new device");
  return {};
}

QString addRoadDevice(Journey& journey, const devsim::LoopbackEndpoint& at, int deadlineMs) {
  QString why = reachDeviceManagementPage(journey, deadlineMs);
  if (!why.isEmpty()) return why;
  why = addDeviceByAddress(journey, QStringLiteral("Road"), QString::fromStdString(at.host), QString::number(at.port),
                           QStringLiteral("admin"), QStringLiteral("devsim"), deadlineMs);
  if (!why.isEmpty()) return why;
  if (!journey.waitForScreen(QStringLiteral("04_row_online"), [](const QImage& screen) { return deviceRowOnline(screen, 0); },
                             deadlineMs))
    return QStringLiteral("the device's row does not show online");
  return {};
}

QString deleteFirstDevice(Journey& journey, int deadlineMs) {
  const QString why = openFromHome(journey, HomeTile::DeviceManagement, QStringLiteral("20_home_page"),
                                   QStringLiteral("21_device_row"), deadlineMs,
                                   [](const QImage& screen) { return rowHasText(screen, firstRowName()); });
  if (!why.isEmpty()) return why;
  const QImage before = journey.grab();
  journey.click(deleteButtonOfRow(0));
  if (!journey.waitForScreen(QStringLiteral("22_delete_confirmation"), [&before](const QImage& screen) {
        return screen.pixel(960, 540) != before.pixel(960, 540);
      }, deadlineMs))
    return QStringLiteral("no confirmation");
  // A click on the message gives the box the keyboard; Return is yes.
  if (!journey.clickForKeyboard(QPoint(960, 500), deadlineMs)) return QStringLiteral("the confirmation never took the keys");
  journey.key(QStringLiteral("Return"));
  if (!journey.waitForScreen(QStringLiteral("23_row_gone"),
                             [](const QImage& screen) { return !rowHasText(screen, firstRowName()); }, deadlineMs))
    return QStringLiteral("the device's row is still shown");
  return {};
}

QPoint deviceLoginButton() { return QPoint(1069, 691); }
QPoint devicePasswordField() { return QPoint(1055, 542); }

QString typeDeviceLogin(Journey& journey, const devsim::LoopbackEndpoint& at, const QString& password,
                        int deadlineMs) {
  // The login dialog's white form in the middle of the black screen.
  if (!journey.waitForScreen(QStringLiteral("01_login_dialog"), [](const QImage& screen) {
        return Journey::near(screen.pixel(1180, 700), QColor(245, 247, 248), 12);
      }, deadlineMs))
    return QStringLiteral("no login dialog");
  // The device login page, its fields typed in, the login button.
  journey.click(QPoint(709, 588));
  if (!journey.waitForScreen(QStringLiteral("02_device_login_page"), [](const QImage& screen) {
        return rowHasText(screen, QPoint(1010, 446));  // the port field's hint
      }, deadlineMs))
    return QStringLiteral("no device login page");
  const struct {
    QPoint field;
    QString text;
  } fields[] = {{QPoint(1055, 397), QString::fromStdString(at.host)},
                {QPoint(1055, 446), QString::number(at.port)},
                {QPoint(1055, 493), QStringLiteral("admin")},
                {devicePasswordField(), password}};
  for (const auto& f : fields) {
    if (!journey.clickForKeyboard(f.field, deadlineMs)) return QStringLiteral("a field never took the keys");
    journey.type(f.text);
  }
  journey.screenshot(QStringLiteral("03_device_login_typed"));
  journey.click(deviceLoginButton());
  return {};
}

QString deviceLogin(Journey& journey, const devsim::LoopbackEndpoint& at, int deadlineMs) {
  const QString why = typeDeviceLogin(journey, at, QStringLiteral("devsim"), deadlineMs);
  if (!why.isEmpty()) return why;
  if (!journey.waitForScreen(QStringLiteral("04_main_window"), mainWindowShown, deadlineMs))
    return QStringLiteral("no main window after the device login");
  return {};
}

}  // namespace road
}  // namespace qvtest
