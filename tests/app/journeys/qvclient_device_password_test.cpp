// The forced change of a factory-default device password on the real
// program qvclient, on a virtual X server with a temporary home, in the
// edition that takes the factory password as one to change: device login
// typed into the login dialog as the administrator with the factory
// password opens the password change page; the new password typed twice
// and OK save the simulator's user list (216 / 505). Record 0 of that list,
// read from the simulator before and after, changes only in the bytes of
// the password: the two short fields (8 to 23) on a device without
// "c32PasswordFlag", the long one (80 to 111) on a device with it; the
// save as the simulator logged it differs from the record before in no
// other byte either, and the second account keeps its password. The new
// password then logs in to the main window.
// Screenshots of each step are kept under artifacts/qvclient_device_password_short/
// and artifacts/qvclient_device_password_long/.
#include <gtest/gtest.h>

#include <QSettings>
#include <string>
#include <vector>

#include "app/journeys/DeviceRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "core/device/DeviceIteminfo.h"
#include "devsim/DevSimServices.h"
#include "devsim/DevSimUserList.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// Where the login dialog's password change page has its parts on the
// 1920 x 1080 screen (read from screenshots).
QPoint newPasswordField() { return QPoint(1141, 501); }
QPoint confirmField() { return QPoint(1141, 567); }
QPoint okButton() { return QPoint(982, 682); }
// Between OK and Cancel: the form's ground, where the device page has its
// login button; left of OK, the ground too, where that button begins.
QPoint betweenButtons() { return QPoint(1069, 682); }
QPoint leftOfOk() { return QPoint(949, 691); }

bool blue(QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 60; }
const QColor kFormGround(245, 247, 248);

bool changePageShown(const QImage& screen) {
  return blue(screen.pixel(okButton())) && Journey::near(screen.pixel(betweenButtons()), kFormGround, 12);
}
bool devicePageShown(const QImage& screen) {
  return blue(screen.pixel(betweenButtons())) && blue(screen.pixel(leftOfOk()));
}

constexpr size_t kRecordBytes = 272;

// Record 0 of the simulator's user list as the device holds it now.
std::vector<uint8_t> firstRecord(devsim::DevSimServer& sim) {
  return devsim::BuildUserList(sim.Config(), sim.Services().Passwords(), false).list.at(0);
}

// The bytes at which two records differ.
std::vector<uint32_t> differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<uint32_t> at;
  for (uint32_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) at.push_back(i);
  return at;
}

// The saves of the user list the simulator received, as it logged them.
std::vector<std::vector<uint8_t>> userListSaves(devsim::DevSimServer& sim) {
  std::vector<std::vector<uint8_t>> saves;
  for (const devsim::LogEntry& e : sim.Log().Snapshot())
    if (e.head.MsgType == 216 && e.head.MsgSubType == devsim::kUserListType) saves.push_back(e.body);
  return saves;
}

struct Variant {
  const char* journey;
  std::string devinfo;  // the simulator's device information lines
  QString password;
  uint32_t from, to;  // the bytes of record 0 the password takes
};

void changeFactoryPassword(const Variant& v) {
  const QString factory = QString::fromLatin1(DeviceIteminfo::kFactoryPassword);
  ClientHome h;
  std::string error;
  auto sim = devsim::StartDevSimFromText(
      "[device]\ntype = 4\nname = Road\nchannels = 2\n"
      "[user admin]\npassword = " + factory.toStdString() + "\nadmin = 1\n"
      "[user guest]\npassword = guest1\n" + v.devinfo,
      "127.0.0.1", 900000, error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedAccountHome(h, qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  // The login dialog shows at the start, in the edition that has the
  // factory password changed.
  ASSERT_EQ(homeDbValue(h, "UPDATE TUser SET AutoLogin = 0; SELECT count(*) FROM TUser WHERE AutoLogin = 0"), "1");
  QSettings(h.ini, QSettings::IniFormat).setValue("function-customize/company_name", "factory-password");

  const std::vector<uint8_t> before = firstRecord(*sim);
  ASSERT_EQ(before.size(), kRecordBytes);
  Journey journey(QString::fromLatin1(v.journey));
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  const QString typed = road::typeDeviceLogin(journey, sim->Endpoint(), factory, kJourneyDeadlineMs);
  ASSERT_TRUE(typed.isEmpty()) << typed.toStdString();

  // The change page in place of the device page.
  ASSERT_TRUE(journey.waitForScreen("04_change_page", changePageShown, kJourneyDeadlineMs))
      << "no password change page";
  EXPECT_EQ(firstRecord(*sim), before) << "nothing saved before OK";
  ASSERT_TRUE(journey.clickForKeyboard(newPasswordField(), kJourneyDeadlineMs));
  journey.type(v.password);
  ASSERT_TRUE(journey.click(confirmField()));
  journey.type(v.password);
  journey.screenshot("05_new_password_typed");
  ASSERT_TRUE(journey.click(okButton()));
  // The device's answer brings the dialog back to the device page.
  ASSERT_TRUE(journey.waitForScreen("06_device_page_again", devicePageShown, kJourneyDeadlineMs))
      << "the change page stayed";
  ASSERT_TRUE(waitUntil([&] { return sim->Services().Passwords().Of("admin") == v.password.toStdString(); },
                        kJourneyDeadlineMs))
      << "the device kept its password";
  EXPECT_EQ(sim->Services().Passwords().Of("guest"), "guest1") << "the other account keeps its password";

  // Record 0 now: the new password in its bytes, every other byte as before.
  const std::vector<uint8_t> after = firstRecord(*sim);
  ASSERT_EQ(after.size(), kRecordBytes);
  const std::vector<uint32_t> changed = differences(before, after);
  EXPECT_FALSE(changed.empty());
  for (uint32_t b : changed) EXPECT_TRUE(b >= v.from && b < v.to) << "byte " << b << " changed";
  const std::string password = v.password.toStdString();
  for (uint32_t field = v.from; field < v.to; field += password.size())
    EXPECT_EQ(std::string(after.begin() + field, after.begin() + field + password.size()), password) << field;

  // The save as the simulator logged it (its password fields masked): one,
  // its record 0 the record before but for the password's bytes.
  const std::vector<std::vector<uint8_t>> saves = userListSaves(*sim);
  ASSERT_EQ(saves.size(), 1u);
  const std::vector<uint8_t>& body = saves.front();
  EXPECT_EQ(std::string(body.begin(), body.end()).find(password), std::string::npos) << "the log keeps no password";
  // {u32 total}{header, 48 bytes}{u32 list bytes}{u32 stride}{record 0}...
  constexpr size_t kRecord0 = 4 + 48 + 4 + 4;
  ASSERT_GE(body.size(), kRecord0 + kRecordBytes);
  for (uint32_t b = 0; b < kRecordBytes; ++b) {
    if (b < v.from || b >= v.to) {
      EXPECT_EQ(body[kRecord0 + b], before[b]) << "byte " << b << " of the save";
    }
  }

  // The field still holds the old password: replaced by the new one, which
  // logs in to the main window.
  ASSERT_TRUE(journey.clickForKeyboard(road::devicePasswordField(), kJourneyDeadlineMs));
  journey.key(QStringLiteral("ctrl+a"));
  journey.type(v.password);
  journey.screenshot("07_new_password_in_the_login");
  ASSERT_TRUE(journey.click(road::deviceLoginButton()));
  ASSERT_TRUE(journey.waitForScreen("08_main_window", road::mainWindowShown, kJourneyDeadlineMs))
      << "no main window with the new password";
  EXPECT_EQ(firstRecord(*sim), after) << "the login changes nothing";

  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
}

TEST(QvclientDevicePassword, FactoryPasswordChangedInTheShortFields) {
  changeFactoryPassword({"qvclient_device_password_short", "", QStringLiteral("N3w-pw-8"), 8, 24});
}

TEST(QvclientDevicePassword, FactoryPasswordChangedInTheLongFieldWithTheFlag) {
  changeFactoryPassword({"qvclient_device_password_long", "[devinfo]\nu32@228 = 8\n",
                         QStringLiteral("A-much-longer-device-password-32"), 80, 112});
}

}  // namespace
}  // namespace qvtest
