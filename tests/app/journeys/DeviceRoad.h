// Device management's steps on the real program, for the journeys: where
// its page, its buttons and its first row are on the 1920 x 1080 screen of
// the main window, and the steps of adding and deleting a device. Each step
// is bounded by the deadline; an empty result is success, else what failed.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include "devsim/DevSimAddress.h"
#include "support/qt/Journey.h"

namespace qvtest {
namespace road {

// The title bar of a dialog frame centred on the screen (the add dialog's).
QPoint dialogTitleBar();
// The name cell of the table's first row.
QPoint firstRowName();
// The page's add button, and the operation buttons of the table's row.
QPoint addDeviceButton();
// The page's export button (left of the import and add buttons).
QPoint exportDevicesButton();
QPoint deleteButtonOfRow(int row);
// The fourth operation button, the firmware upgrade, of a row whose device
// made an offer (the row then has four buttons).
QPoint upgradeButtonOfRow(int row);
// Whether that button shows an offer (its picture turns orange).
bool upgradeOffered(const QImage& screen, int row);
// The login status of a row, and whether it shows the online picture.
QPoint statusOfRow(int row);
bool deviceRowOnline(const QImage& screen, int row);

// From the program's start to the device management page.
QString reachDeviceManagementPage(Journey& journey, int deadlineMs);
// The add dialog opened, filled from the keyboard and accepted: the row of
// the new device in the table.
QString addDeviceByAddress(Journey& journey, const QString& name, const QString& address, const QString& port,
                           const QString& user, const QString& password, int deadlineMs);
// From the program's start: the device management page, the simulator at
// `at` added by address as "Road" (admin / devsim), its row shown online.
QString addRoadDevice(Journey& journey, const devsim::LoopbackEndpoint& at, int deadlineMs);
// From the program's start with the login dialog showing: the device login
// page, the simulator at `at` typed in (admin and the password), the login
// button clicked.
QString typeDeviceLogin(Journey& journey, const devsim::LoopbackEndpoint& at, const QString& password,
                        int deadlineMs);
// The same with the password "devsim", then the main window filling the
// screen.
QString deviceLogin(Journey& journey, const devsim::LoopbackEndpoint& at, int deadlineMs);
// The login button of the login dialog's device page, and its password
// field.
QPoint deviceLoginButton();
QPoint devicePasswordField();
// The device management page from the home page, the first row's delete
// button, the confirmation answered yes.
QString deleteFirstDevice(Journey& journey, int deadlineMs);

}  // namespace road
}  // namespace qvtest
