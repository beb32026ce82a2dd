// The found-device add, address filter and network change dialogs driven by
// typed keys offscreen: what each hands back, what it refuses and the tool
// tip a refused field shows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <cstring>
#include <memory>

#include "core/services/QVTextSource.h"
#include "device/search/DevinceInfo.h"
#include "device/search/QVEquipment.h"
#include "device/search/QVTextPair.h"
#include "device/search/Widget_Device_Online_Add.h"
#include "device/search/Widget_Device_Online_NetFilter.h"
#include "device/search/widget_device_modify_new.h"
#include "support/qt/QtTestWait.h"

namespace {

// Finds a descendant by its object name and type. A miss is recorded as a failure, but the test
// goes on and gets null, so a renamed field can crash the caller right after the message.
template <class T>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Sends the text key by key, so the field's validator judges each character; setText would go past
// it. The field is cleared first because keys are inserted into the text already there.
void type(QLineEdit* field, const QString& text) {
  field->clear();
  QTest::keyClicks(field, text);
}

// The result a body asked its frame for: (code, object), the object owned.
struct Done {
  // The spy counts from this point on, so a Done has to exist before the click it is meant to
  // observe.
  explicit Done(Widget_DialogBase* body) : spy(body, &Widget_DialogBase::doneRequest) {}
  int count() const { return spy.count(); }
  // Needs at least one recorded signal, since last() must not be called on an empty list; the
  // tests check the count first.
  int code() const { return spy.last().at(0).toInt(); }
  // Hands ownership to the caller. Call it once for a result: a second call would make a second
  // owner of the same object and delete it twice.
  std::unique_ptr<QObject> object() const { return std::unique_ptr<QObject>(spy.last().at(1).value<QObject*>()); }
  QSignalSpy spy;
};

// Runs the action and gives the text of the tool tip that is showing, waiting up to 2000 ms for
// one. The result is empty if none is visible by then.
QString tipAfter(const std::function<void()>& act) {
  QToolTip::hideText();
  act();
  qvtest::waitUntil([] { return QToolTip::isVisible(); }, 2000);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(FoundDeviceAddDialog, HandsBackUserAndPasswordOrFillsTheRow) {
  Widget_Device_Online_Add body;
  body.show();
  EXPECT_EQ(body.objectName(), "Mydialogwidget");
  QPushButton* add = child<QPushButton>(&body, "tablebtn");
  auto* user = child<QLineEdit>(&body, "lineEdit_user");
  auto* password = child<QLineEdit>(&body, "lineEdit_passwd");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  Done done(&body);
  // Only the password is filled in here; it is emptied again below so that the second attempt has
  // a user name and nothing else.
  QTest::keyClicks(password, "pw");
  add->click();
  EXPECT_EQ(done.count(), 0) << "no user name: nothing happens";
  type(password, QString());
  QTest::keyClicks(user, "admin");
  add->click();
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done.code(), 1);
  // Keeps the result alive while pair, a plain pointer into it, is read.
  const std::unique_ptr<QObject> result = done.object();
  auto* pair = qobject_cast<QVTextPair*>(result.get());
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->first(), "admin");
  EXPECT_EQ(pair->second(), "") << "an empty password is allowed";

  QVEquipment row;
  // Starts at 1 so that the reset to 0 checked at the end can be seen.
  row.m_addByP2P = 1;
  // From here on the dialog writes into the given row and sends a null object with its result. The
  // user name is not typed again: the field still holds "admin" from the first round.
  body.LoginDevice(&row);
  QTest::keyClicks(password, "s3cret");
  add->click();
  ASSERT_EQ(done.count(), 2);
  EXPECT_EQ(done.code(), 1);
  // Read as a plain pointer, since there is no object to take over in this mode.
  EXPECT_EQ(done.spy.last().at(1).value<QObject*>(), nullptr);
  EXPECT_EQ(row.m_user, "admin");
  EXPECT_EQ(row.m_password, "s3cret");
  EXPECT_EQ(row.m_addByP2P, 0);
}

TEST(AddressFilterDialog, TheFieldsTakeOnlyWhatCanGrowIntoAnAddress) {
  Widget_Device_Online_NetFilter body;
  body.show();
  auto* start = child<QLineEdit>(&body, "lineEdit_start");
  struct Case {
    const char* typed;
    const char* kept;
  };
  // A fourth dot is refused and the 5 after it still lands, so 10.5 becomes 105. A letter is
  // dropped. The 6 of 256 would pass 255, so 25 stays. A trailing dot remains because more digits
  // may follow.
  const Case cases[] = {{"192.168.1.10", "192.168.1.10"}, {"192.168.1.10.5", "192.168.1.105"},
                        {"192.16a8.1.1", "192.168.1.1"},  {"192.168.1.256", "192.168.1.25"},
                        {"192.168.1.", "192.168.1."}};
  for (const Case& c : cases) {
    type(start, QString::fromLatin1(c.typed));
    EXPECT_EQ(start->text(), c.kept) << c.typed;
  }
}

TEST(AddressFilterDialog, OnlyARangeTheSearchCanTakeIsHandedBack) {
  Widget_Device_Online_NetFilter body;
  body.show();
  auto* start = child<QLineEdit>(&body, "lineEdit_start");
  auto* end = child<QLineEdit>(&body, "lineEdit_end");
  QPushButton* search = child<QPushButton>(&body, "tablebtn");
  Done done(&body);
  struct Case {
    const char* start;
    const char* end;
    int tipId;  // 0: accepted
    // The field that must have the focus after a refusal; null for an accepted range.
    QLineEdit* field;
  };
  const Case cases[] = {
      {"192.168.1.", "192.168.1.10", 4550, start},   {"192.168.1.10", "192.168", 4550, end},
      {"192.168.1.200", "192.168.1.10", 4551, start}, {"10.0.0.0", "10.1.0.0", 4552, end},
      {"10.0.0.0", "10.0.255.255", 0, nullptr},       {"192.168.1.10", "192.168.1.200", 0, nullptr},
  };
  for (const Case& c : cases) {
    type(start, QString::fromLatin1(c.start));
    type(end, QString::fromLatin1(c.end));
    // The spy is not cleared between cases, so a result shows as one more than before, and a
    // refusal as the same count.
    const int before = done.count();
    const QString tip = tipAfter([&] { search->click(); });
    if (c.tipId == 0) {
      ASSERT_EQ(done.count(), before + 1) << c.start << " - " << c.end;
      EXPECT_EQ(done.code(), 1);
      const std::unique_ptr<QObject> result = done.object();
      auto* pair = qobject_cast<QVTextPair*>(result.get());
      ASSERT_NE(pair, nullptr);
      EXPECT_EQ(pair->first(), c.start);
      EXPECT_EQ(pair->second(), c.end);
    } else {
      EXPECT_EQ(done.count(), before) << c.start << " - " << c.end;
      EXPECT_EQ(tip, coreText(c.tipId)) << c.start << " - " << c.end;
      EXPECT_TRUE(c.field->hasFocus()) << c.start << " - " << c.end;
    }
  }
  // The start field keeps the valid address of the last case, so the empty end field alone holds
  // the result back. The count of 2 comes from the two accepted ranges.
  type(end, QString());
  search->click();
  EXPECT_EQ(done.count(), 2) << "an empty field: nothing happens";
}

// The network change dialog over a record the search filled.
class NetworkChangeDialog : public ::testing::Test {
 protected:
  // Fills the record before the dialog is made, because the dialog takes its fields from it on
  // opening. The old user and password are there to show later that they are neither displayed nor
  // kept.
  void open(const char* mode, const char* ip = "192.168.1.20", const char* gateway = "192.168.1.1") {
    record.ip = QString::fromLatin1(ip);
    record.netmask = "255.255.255.0";
    record.gateway = QString::fromLatin1(gateway);
    record.mediaPort = 34567;
    record.webPort = 80;
    record.networkMode = QString::fromLatin1(mode);
    record.user = "old user";
    record.password = "old password";
    body = std::make_unique<widget_device_modify_new>(nullptr, &record);
    body->show();
    sent = std::make_unique<QSignalSpy>(body.get(), &widget_device_modify_new::ModifyOnlineDevRequest);
  }
  QLineEdit* field(const char* name) { return child<QLineEdit>(body.get(), name); }
  QCheckBox* dhcp() { return child<QCheckBox>(body.get(), "checkBox"); }
  QPushButton* ok() { return child<QPushButton>(body.get(), "tablebtn"); }

  // Declared before the dialog, which works on this very object through a pointer, so the record
  // is destroyed after it.
  DevinceInfo record;
  std::unique_ptr<widget_device_modify_new> body;
  std::unique_ptr<QSignalSpy> sent;
};

TEST_F(NetworkChangeDialog, OpensOnTheRecordsSettings) {
  open("pppoe");
  EXPECT_TRUE(dhcp()->isChecked()) << "every mode but static shows as DHCP";
  for (const char* name : {"IPAddressEdit", "SubnetMaskEdit", "GateWayEdit"}) EXPECT_FALSE(field(name)->isEnabled());
  EXPECT_EQ(field("ClientPortEdit")->text(), "34567");
  EXPECT_EQ(field("HTTPPortEdit")->text(), "80");
  EXPECT_EQ(field("IPAddressEdit")->text(), "192.168.1.20");
  EXPECT_EQ(field("UserNameEdit")->text(), coreText(924));
  EXPECT_EQ(field("PassWordEdit")->text(), "") << "the record's password is not shown";
  EXPECT_EQ(field("PassWordEdit")->echoMode(), QLineEdit::Password);
  // Taken on opening, before an edit can change the address.
  EXPECT_EQ(record.previousIp, "192.168.1.20");
  // Unticking DHCP makes the three address fields editable.
  dhcp()->click();
  for (const char* name : {"IPAddressEdit", "SubnetMaskEdit", "GateWayEdit"}) EXPECT_TRUE(field(name)->isEnabled());
  // 65536 is above the highest port but has no more digits than it, so the field lets it stand;
  // the sixth digit is refused.
  type(field("ClientPortEdit"), "655361");
  EXPECT_EQ(field("ClientPortEdit")->text(), "65536") << "no sixth digit";
}

TEST_F(NetworkChangeDialog, DhcpIsSentAsDhcpWithTheCurrentAddress) {
  open("pppoe");
  QTest::keyClicks(field("PassWordEdit"), "s3cret");
  ok()->click();
  ASSERT_EQ(sent->count(), 1);
  // The signal carries the record itself and not a copy, so the checks below read what a receiver
  // would see.
  EXPECT_EQ(sent->first().at(0).value<DEV_INFO_S*>(), &record);
  EXPECT_EQ(record.networkMode, "dhcp");
  EXPECT_EQ(record.ip, "192.168.1.20");
  EXPECT_EQ(record.password, "s3cret");
  EXPECT_EQ(record.user, coreText(924));
  // The tab sends, clears the password and closes the dialog with 0.
  record.clearPassword();
  EXPECT_TRUE(record.password.isEmpty());
  Done done(body.get());
  // The dialog is passed ResultConfirmed here but reports 0 to its frame.
  body->CloseSetDevDlg(ResultConfirmed, nullptr);
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done.code(), 0);
}

TEST_F(NetworkChangeDialog, AStaticAddressNeedsAddressMaskAndGateway) {
  open("static");
  EXPECT_FALSE(dhcp()->isChecked());
  struct Case {
    const char* ip;
    const char* mask;
    const char* gateway;
    const char* webPort;
    const char* tipField;  // null: sent
    int tipId;
  };
  const Case cases[] = {
      {"192.168.1.", "255.255.255.0", "192.168.1.1", "80", "IPAddressEdit", 4550},
      {"192.168.1.30", "255.255.255", "192.168.1.1", "80", "SubnetMaskEdit", 4550},
      {"192.168.1.30", "255.255.255.0", "", "80", "GateWayEdit", 4550},
      {"192.168.1.30", "255.255.255.0", "192.168.1.300", "80", "GateWayEdit", 4550},
      {"192.168.1.30", "255.255.255.0", "192.168.1.1", "web", "HTTPPortEdit", 4553},
      {"192.168.1.30", "255.255.255.0", "192.168.1.1", "0", "HTTPPortEdit", 4553},
      {"192.168.1.30", "255.255.255.0", "192.168.1.1", "65536", "HTTPPortEdit", 4553},
      {"192.168.1.30", "255.255.255.0", "192.168.1.1", "80", "ClientPortEdit", 4553},
      {"192.168.001.010", "255.255.255.0", "192.168.1.1", "8080", nullptr, 0},
  };
  for (const Case& c : cases) {
    type(field("IPAddressEdit"), QString::fromLatin1(c.ip));
    type(field("SubnetMaskEdit"), QString::fromLatin1(c.mask));
    type(field("GateWayEdit"), QString::fromLatin1(c.gateway));
    type(field("HTTPPortEdit"), QString::fromLatin1(c.webPort));
    // The media port field's validator lets 65536 stand as unfinished input.
    type(field("ClientPortEdit"), QString::fromLatin1(c.tipField && !std::strcmp(c.tipField, "ClientPortEdit") ? "65536" : "34567"));
    // Cleared for each case, so the count belongs to the click that follows.
    sent->clear();
    const QString tip = tipAfter([&] { ok()->click(); });
    if (c.tipField == nullptr) {
      ASSERT_EQ(sent->count(), 1) << c.ip;
      EXPECT_EQ(record.ip, c.ip) << "sent as typed";
      EXPECT_EQ(record.webPort, 8080);
      EXPECT_EQ(record.networkMode, "static");
      // Still the address from the opening, although record.ip has changed by now.
      EXPECT_EQ(record.previousIp, "192.168.1.20");
    } else {
      EXPECT_EQ(sent->count(), 0) << c.ip << " " << c.mask << " " << c.gateway << " " << c.webPort;
      EXPECT_EQ(tip, coreText(c.tipId)) << c.tipField;
      EXPECT_TRUE(field(c.tipField)->hasFocus()) << c.tipField;
      EXPECT_EQ(record.ip, "192.168.1.20") << "nothing written but the mode";
    }
  }
}

TEST_F(NetworkChangeDialog, DhcpWithABadAddressStillSendsNothing) {
  // DHCP sends the current address along, so an unfinished one stops the request even in this
  // mode.
  open("dhcp", "192.168.1.");
  ok()->click();
  EXPECT_EQ(sent->count(), 0);
  EXPECT_EQ(record.networkMode, "dhcp") << "the mode is written in every case";
}

TEST_F(NetworkChangeDialog, DhcpIgnoresTheMaskAndGatewayItDoesNotUse) {
  // The empty gateway would be refused for a static address, as the cases above show; with DHCP it
  // is passed over.
  open("dhcp", "192.168.1.20", "");
  ok()->click();
  EXPECT_EQ(sent->count(), 1);
}

}  // namespace
