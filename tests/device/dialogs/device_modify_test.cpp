// The modify mode of the add and modify device dialog on a device of the
// loaded device list: its filled fields and status text, the password rule
// (a stored password is kept or replaced, never shown), and its copy: Cancel
// or a refused check leaves the device as it was, and the copy handed back
// holds every stored field, so the device list stores it in the device's place.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <memory>

#include "DeviceDialogTest.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "device/dialogs/Widget_Device_Add.h"
#include "support/qt/SqliteShell.h"
#include "support/BuildPaths.h"

namespace {

// Each test builds the dialog on a listed device that the fixture has given known values. The
// dialog edits its own copy of that device. Typed keys and clicks drive the form, and doneRequest
// reports the result and, on acceptance, the copy. The tests then compare the copy, the listed
// device and finally the database row.
class DeviceModify : public qvtest::DeviceDialogTest {
 protected:
  // The base SetUp has to run first, because device(3) looks in the list it loads. These values
  // are set in memory only and must be in place before a test constructs its dialog.
  void SetUp() override {
    DeviceDialogTest::SetUp();
    depot = device(3);
    ASSERT_NE(depot, nullptr);
    depot->m_user = QStringLiteral("admin");
    depot->m_password = QStringLiteral("abcd");
    // Differs from the channel count of 2, so the last test can tell the two counts apart in the
    // copy.
    depot->m_analogChNum = 1;
    depot->m_isVirtual = true;  // stored without a login in these tests
  }
  QAction* eye(Widget_Device_Add& body) { return field(body, "m_plinepassword")->actions().value(0); }

  // The object in the loaded list, not a copy; getDevItemByID(3) returns it until ModifyDeviceInfo
  // puts another in its place.
  DeviceIteminfo* depot = nullptr;
};

TEST_F(DeviceModify, TheFieldsShowTheDevice) {
  depot->m_connStatus = 1;
  Widget_Device_Add body(depot);
  // The visibility checks below need a shown dialog, since a child of a hidden window is never
  // visible.
  showActive(body);
  ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(qvtest::BuildPath("QV_DEVICE_ARTIFACTS"))));
  body.grab().save(QString::fromStdString(qvtest::BuildFile("QV_DEVICE_ARTIFACTS", "/device_modify.png")));
  EXPECT_EQ(field(body, "m_pDeviceName")->text(), QStringLiteral("Depot"));
  EXPECT_EQ(field(body, "m_pIpAddress")->text(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(field(body, "m_pPort")->text(), QStringLiteral("34567"));
  EXPECT_EQ(field(body, "m_pUserName")->text(), QStringLiteral("admin"));
  EXPECT_EQ(field(body, "m_plinepassword")->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(eye(body)->isVisible()) << "no eye before the password is edited";
  EXPECT_EQ(addButton(body)->text(), coreText(140));
  EXPECT_EQ(body.findChild<QLabel*>(QStringLiteral("labIp"))->text(), coreText(582));
  EXPECT_TRUE(body.findChild<QLabel*>(QStringLiteral("m_pDevLoginStatus"))->isVisible());

  // The device still has its address, yet with login type 4 the address field must show the ID.
  // The second dialog is never shown, so its fields must already be filled by the constructor.
  depot->m_loginType = 4;
  depot->m_p2pID = QStringLiteral("CHA0000000001");
  Widget_Device_Add byId(depot);
  EXPECT_EQ(byId.findChild<QComboBox*>(QStringLiteral("m_pLoginType"))->currentIndex(), 1);
  EXPECT_EQ(field(byId, "m_pIpAddress")->text(), QStringLiteral("CHA0000000001"));
  EXPECT_EQ(byId.findChild<QLabel*>(QStringLiteral("labIp"))->text(), coreText(597));
}

TEST_F(DeviceModify, TheStatusRowNamesTheLoginStatus) {
  // The index is the status and the value is the text number: status 1 expects text 68, and the
  // last entry, status 15, expects 66 like status 0.
  const int texts[] = {66, 68, 67, 63, 301, 305, 316, 64, 290, 304, 95, 126, 92, 172, 174, 66};
  for (int status = 0; status < int(std::size(texts)); ++status) {
    depot->m_connStatus = status;
    Widget_Device_Add body(depot);
    EXPECT_EQ(body.findChild<QLabel*>(QStringLiteral("m_pDevLoginStatus"))->text(), coreText(texts[status]))
        << "status " << status;
  }
}

TEST_F(DeviceModify, TheFirstPasswordEditEmptiesOrReplacesIt) {
  const struct {
    const char* what;
    std::function<void(QLineEdit*)> keys;
    // The field's whole text after the first edit; plain editing would leave the rest of the old
    // content beside it.
    const char* left;
  } cases[] = {
      {"backspace", [](QLineEdit* f) { QTest::keyClick(f, Qt::Key_Backspace); }, ""},
      {"a character at the end", [](QLineEdit* f) { QTest::keyClicks(f, QStringLiteral("x")); }, "x"},
      {"a character at the start",
       [](QLineEdit* f) {
         // With the cursor at the start, ordinary typing would put "y" in front of the old
         // content; only a full replacement leaves "y" alone.
         QTest::keyClick(f, Qt::Key_Home);
         QTest::keyClicks(f, QStringLiteral("y"));
       },
       "y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Widget_Device_Add body(depot);
    showActive(body);
    QLineEdit* password = field(body, "m_plinepassword");
    password->setFocus();
    c.keys(password);
    EXPECT_EQ(password->text(), QString::fromLatin1(c.left));
    EXPECT_TRUE(eye(body)->isVisible());
    // Later edits are plain typing.
    QTest::keyClicks(password, QStringLiteral("12"));
    // Only the first edit replaces: "x" followed by "12" gives "x12", whereas replacing on every
    // key would leave "2".
    EXPECT_EQ(password->text(), QString::fromLatin1(c.left) + QStringLiteral("12"));
    eye(body)->trigger();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal) << "what is shown is only what was typed";
    eye(body)->trigger();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  }
}

TEST_F(DeviceModify, CancelAndARefusedCheckLeaveTheDeviceAsItWas) {
  Widget_Device_Add body(depot);
  showActive(body);
  DeviceIteminfo* copy = body.editedDevice();
  ASSERT_NE(copy, depot);
  // Typing adds to what a field holds, so the old name must go first; null entries leave their
  // fields alone.
  field(body, "m_pDeviceName")->clear();
  type(body, {"Other"});
  field(body, "m_pIpAddress")->clear();
  type(body, {nullptr, "10.9.9.9"});
  QTest::keyClick(field(body, "m_plinepassword"), Qt::Key_Backspace);
  QSignalSpy done(&body, &Widget_DialogBase::doneRequest);
  clickAdd(body);
  // No signal yet, so the single one counted after the Cancel click can only come from Cancel.
  EXPECT_TRUE(done.isEmpty()) << "the name of device 9";
  EXPECT_EQ(QToolTip::text(), coreText(595));
  EXPECT_EQ(copy->m_name, QStringLiteral("Other")) << "the checks ran on the copy";
  QTest::mouseClick(cancelButton(body), Qt::LeftButton);
  ASSERT_EQ(done.size(), 1);
  EXPECT_EQ(done.at(0).at(0).value<ResultType>(), ResultCancelled);
  EXPECT_EQ(depot->m_name, QStringLiteral("Depot"));
  EXPECT_EQ(depot->m_address, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(depot->m_password, QStringLiteral("abcd"));
  // Add mode fills this field on the device it hands back; here the listed device's must stay
  // empty.
  EXPECT_EQ(depot->m_agreementType, QString());
  EXPECT_EQ(models.devices.getDevItemByID(3), depot);
}

TEST_F(DeviceModify, TheCopyHandedBackIsStoredInTheDevicesPlace) {
  Widget_Device_Add body(depot);
  showActive(body);
  // Unchanged, the device is no duplicate of itself.
  QSignalSpy done(&body, &Widget_DialogBase::doneRequest);
  clickAdd(body);
  ASSERT_EQ(done.size(), 1);
  EXPECT_FALSE(body.nameChanged());
  // An accepted copy belongs to the receiver, so this one, which never enters the list, is freed
  // here.
  std::unique_ptr<DeviceIteminfo> unchanged(qobject_cast<DeviceIteminfo*>(done.at(0).at(1).value<QObject*>()));
  ASSERT_NE(unchanged, nullptr);
  EXPECT_NE(unchanged.get(), depot);

  Widget_Device_Add renaming(depot);
  showActive(renaming);
  field(renaming, "m_pDeviceName")->clear();
  type(renaming, {"Store"});
  // The first edit empties the stored password, so the field then holds just "n3w".
  QTest::keyClick(field(renaming, "m_plinepassword"), Qt::Key_Backspace);
  type(renaming, {nullptr, nullptr, nullptr, nullptr, "n3w"});
  QSignalSpy renamed(&renaming, &Widget_DialogBase::doneRequest);
  clickAdd(renaming);
  ASSERT_EQ(renamed.size(), 1);
  EXPECT_TRUE(renaming.nameChanged());
  // A plain pointer, because this copy goes into the device list below.
  auto* copy = qobject_cast<DeviceIteminfo*>(renamed.at(0).at(1).value<QObject*>());
  ASSERT_NE(copy, nullptr);
  // The ID, group and channel counts are not typed in this test, so they must come over from the
  // original.
  EXPECT_EQ(copy->m_ID, 3u);
  EXPECT_EQ(copy->m_groupID, depot->m_groupID);
  EXPECT_EQ(copy->m_channelNum, 2u);
  EXPECT_EQ(copy->m_analogChNum, 1u);
  EXPECT_EQ(copy->m_password, QStringLiteral("n3w"));
  EXPECT_EQ(depot->m_name, QStringLiteral("Depot")) << "the original is only replaced";

  // indexOf compares pointers, so the row has to be found while the original is still listed.
  const int row = models.devices.deviceList().indexOf(depot);
  ASSERT_EQ(models.devices.ModifyDeviceInfo(row, copy), 0);
  EXPECT_EQ(models.devices.getDevItemByID(3), copy);
  const QString path = db.path();
  // In SQLite, joining with a NULL gives NULL, so one missing column would spoil the whole string.
  // The expected value reads as name, 2 channels, group 2 and address.
  EXPECT_EQ(qvtest::sqlite3Value(path, QStringLiteral("SELECT Name || '/' || ChannelNum || '/' || GroupID || '/' || "
                                                      "Address FROM TDevice WHERE ID = 3")),
            QStringLiteral("Store/2/2/127.0.0.1"));
  const QString stored = qvtest::sqlite3Value(path, QStringLiteral("SELECT Password FROM TDevice WHERE ID = 3"));
  // Checked first because an empty value would also pass the check that the typed password is
  // absent.
  EXPECT_FALSE(stored.isEmpty());
  EXPECT_FALSE(stored.contains(QStringLiteral("n3w"))) << "stored enciphered";
}

}  // namespace
