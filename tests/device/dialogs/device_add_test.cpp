// The add mode of the add and modify device dialog, driven by typed keys:
// its form, each field check with the tool tip at the focused field, the
// duplicate checks against the loaded device list (an ID login by its ID
// only), the device it hands back, and the device it frees when cancelled.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "DeviceDialogTest.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "device/dialogs/Widget_Device_Add.h"
#include "support/qt/ModalAnswers.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "support/BuildPaths.h"

namespace {

using qvtest::DeviceFields;

class DeviceAdd : public qvtest::DeviceDialogTest {
 protected:
  // Presses the add button and returns the device handed back, or null when
  // the dialog stayed open.
  DeviceIteminfo* pressAdd() {
    QSignalSpy done(&body, &Widget_DialogBase::doneRequest);
    QToolTip::hideText();
    clickAdd(body);
    if (done.isEmpty()) return nullptr;
    EXPECT_EQ(done.size(), 1);
    EXPECT_EQ(done.at(0).at(0).value<ResultType>(), ResultAccepted);
    return qobject_cast<DeviceIteminfo*>(done.at(0).at(1).value<QObject*>());
  }

  Widget_Device_Add body;
};

TEST_F(DeviceAdd, TheFormHasItsFieldsInTabOrder) {
  EXPECT_EQ(body.objectName(), QStringLiteral("Mydialogwidget"));
  EXPECT_EQ(body.minimumSize(), QSize(400, 430));
  showActive(body);
  ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(qvtest::BuildPath("QV_DEVICE_ARTIFACTS"))));
  body.grab().save(QString::fromStdString(qvtest::BuildFile("QV_DEVICE_ARTIFACTS", "/device_add.png")));
  auto* grid = body.findChild<QGridLayout*>(QStringLiteral("gridLayout"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->parentWidget()->geometry(), QRect(30, 20, 299, 405));
  EXPECT_EQ(grid->verticalSpacing(), 12);
  EXPECT_EQ(addButton(body)->text(), coreText(767));
  EXPECT_EQ(cancelButton(body)->text(), coreText(28));
  EXPECT_FALSE(body.findChild<QLabel*>(QStringLiteral("labLoginStatus"))->isVisible());
  EXPECT_FALSE(body.findChild<QLabel*>(QStringLiteral("m_pDevLoginStatus"))->isVisible());
  EXPECT_FALSE(body.findChild<QComboBox*>(QStringLiteral("m_pAgreementType"))->isVisible());
  EXPECT_FALSE(body.findChild<QLabel*>(QStringLiteral("labAgreenment"))->isVisible());
  auto* loginType = body.findChild<QComboBox*>(QStringLiteral("m_pLoginType"));
  EXPECT_EQ(loginType->count(), 2);
  EXPECT_EQ(loginType->currentIndex(), 0);
  EXPECT_EQ(loginType->itemText(1), coreText(580));
  EXPECT_GE(loginType->height(), 35);
  EXPECT_TRUE(field(body, "m_plinepassword")->actions().first()->isVisible()) << "the eye shows in add mode";

  // The label of the address field follows the login type.
  auto* label = body.findChild<QLabel*>(QStringLiteral("labIp"));
  EXPECT_EQ(label->text(), coreText(769));
  chooseIdLogin(body, true);
  EXPECT_EQ(label->text(), coreText(597));
  chooseIdLogin(body, false);
  EXPECT_EQ(label->text(), coreText(582));

  // Tab walks name, login type, address, port, user, password, add, cancel.
  body.setDefaultFouce();
  const char* order[] = {"m_pDeviceName", "m_pLoginType", "m_pIpAddress", "m_pPort", "m_pUserName",
                         "m_plinepassword", "tablebtn", "tablebtn"};
  QStringList walked;
  for (size_t i = 0; i < std::size(order); ++i) {
    walked << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QStringList expected;
  for (const char* name : order) expected << QString::fromLatin1(name);
  EXPECT_EQ(walked, expected);
}

TEST_F(DeviceAdd, EachFieldCheckFocusesItsFieldWithItsText) {
  const struct {
    DeviceFields typed;  // added to what the earlier rows typed
    const char* field;
    int text;
  } steps[] = {
      {{}, "m_pDeviceName", 590},
      {{"Gate"}, "m_pIpAddress", 591},
      {{nullptr, "10.0.0.7"}, "m_pPort", 592},
      {{nullptr, nullptr, "34567"}, "m_pUserName", 593},
      // 33 characters: more than the stored form holds.
      {{nullptr, nullptr, nullptr, "adminadminadminadminadminadminadm"}, "m_pUserName", 4495},
  };
  showActive(body);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.field);
    type(body, step.typed);
    EXPECT_EQ(pressAdd(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field(body, step.field));
    EXPECT_EQ(QToolTip::text(), coreText(step.text));
  }
  // The user name shortened to what the form holds; an empty password is allowed.
  QTest::keyClick(field(body, "m_pUserName"), Qt::Key_Backspace);
  // A password character outside Latin-1 cannot be stored either.
  QTest::sendKeyEvent(QTest::Click, field(body, "m_plinepassword"), Qt::Key_unknown, QStringLiteral("\u20ac"),
                      Qt::NoModifier);
  EXPECT_EQ(pressAdd(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), field(body, "m_plinepassword"));
  EXPECT_EQ(QToolTip::text(), coreText(4496));
  field(body, "m_plinepassword")->clear();
  std::unique_ptr<DeviceIteminfo> added(pressAdd());
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->m_password.isEmpty());
}

TEST_F(DeviceAdd, AQuoteInTheNameIsANoticeNotATip) {
  showActive(body);
  type(body, {"Gate's", "10.0.0.7", "80", "admin"});
  EXPECT_EQ(pressAdd(), nullptr);
  EXPECT_EQ(notices, QStringList{coreText(594)});
  EXPECT_TRUE(QToolTip::text().isEmpty());
}

TEST_F(DeviceAdd, DuplicatesOfTheDeviceListAreRefused) {
  showActive(body);
  type(body, {"Depot", " 127.0. 0.1 ", "34567", "admin", "pw"});
  EXPECT_EQ(pressAdd(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), field(body, "m_pDeviceName"));
  EXPECT_EQ(QToolTip::text(), coreText(595));

  // Device 3's address and port, typed with blanks.
  field(body, "m_pDeviceName")->clear();
  type(body, {"Gate"});
  EXPECT_EQ(pressAdd(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), field(body, "m_pIpAddress"));
  EXPECT_EQ(QToolTip::text(), coreText(596));

  // Another port of the same address is another device.
  QTest::keyClick(field(body, "m_pPort"), Qt::Key_Backspace);
  std::unique_ptr<DeviceIteminfo> added(pressAdd());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->m_address, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(added->m_port, 3456);
}

TEST_F(DeviceAdd, AnIdLoginIsADuplicateByItsIdOnly) {
  // Device 9 is reached by its ID: no address, the port of device 3.
  device(9)->m_address.clear();
  device(9)->m_p2pID = QStringLiteral("HGV0000000001");
  device(9)->m_loginType = 5;
  showActive(body);
  chooseIdLogin(body, true);
  type(body, {"Gate", "HGV0000000001", "34567", "admin"});
  EXPECT_EQ(pressAdd(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), field(body, "m_pIpAddress"));
  EXPECT_EQ(QToolTip::text(), coreText(596));

  // Another ID with the same empty address and port is another device.
  QTest::keyClick(field(body, "m_pIpAddress"), Qt::Key_Backspace);
  type(body, {nullptr, "2"});
  std::unique_ptr<DeviceIteminfo> added(pressAdd());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->m_p2pID, QStringLiteral("HGV0000000002"));
  EXPECT_EQ(added->m_loginType, 5);
  EXPECT_TRUE(added->m_address.isEmpty());
  EXPECT_TRUE(added->m_hasP2pId);
}

TEST_F(DeviceAdd, TheAddedDeviceCarriesTheTypedValues) {
  const struct {
    bool byId;
    const char* typed;
    int loginType;
    const char* address;
    const char* p2pId;
  } cases[] = {
      {false, " 10.0. 0.7 ", 0, "10.0.0.7", ""},
      {true, "Cha 1234567890", 4, "", "Cha1234567890"},
      {true, "10.0.0.8", 0, "10.0.0.8", ""},  // an address under the ID entry stays an address
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Widget_Device_Add dialog;
    showActive(dialog);
    chooseIdLogin(dialog, c.byId);
    type(dialog, {"Gate", c.typed, "34567", "admin", "secret"});
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    clickAdd(dialog);
    ASSERT_EQ(done.size(), 1);
    std::unique_ptr<DeviceIteminfo> dev(qobject_cast<DeviceIteminfo*>(done.at(0).at(1).value<QObject*>()));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->m_name, QStringLiteral("Gate"));
    EXPECT_EQ(dev->m_address, QString::fromLatin1(c.address));
    EXPECT_EQ(dev->m_p2pID, QString::fromLatin1(c.p2pId));
    EXPECT_EQ(dev->m_loginType, c.loginType);
    EXPECT_EQ(dev->m_port, 34567);
    EXPECT_EQ(dev->m_user, QStringLiteral("admin"));
    EXPECT_EQ(dev->m_password, QStringLiteral("secret"));
    EXPECT_EQ(dev->m_agreementType, coreText(584));
    EXPECT_EQ(dev->m_factoryType, 0);
    EXPECT_EQ(dev->m_checkState, 0);
    EXPECT_FALSE(dev->m_idServerAddr.isEmpty());
    EXPECT_EQ(dev->m_ID, 0u);
    EXPECT_EQ(dev->parent(), nullptr) << "the caller owns it";
  }
}

TEST_F(DeviceAdd, ThePortTakesOnlyNumbersUpTo65535) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"65535", "65535"}, {"655350", "65535"}, {"8a0-", "80"}, {"0", "0"}, {"-1", "1"}, {"65536", "65536"}};
  showActive(body);
  QLineEdit* port = field(body, "m_pPort");
  for (const auto& c : cases) {
    port->clear();
    QTest::keyClicks(port, QString::fromLatin1(c.typed));
    EXPECT_EQ(port->text(), QString::fromLatin1(c.kept)) << c.typed;
  }
  // Five digits above 65535 stand in the field as unfinished input, but the
  // check refuses them rather than storing them cut to 16 bits.
  type(body, {"Gate", "10.0.0.7", nullptr, "admin"});
  for (const char* typed : {"65536", "99999"}) {
    port->clear();
    QTest::keyClicks(port, QString::fromLatin1(typed));
    EXPECT_EQ(pressAdd(), nullptr) << typed;
    EXPECT_EQ(QApplication::focusWidget(), port);
    EXPECT_EQ(QToolTip::text(), coreText(592));
  }
  port->clear();
  QTest::keyClicks(port, QStringLiteral("65535"));
  std::unique_ptr<DeviceIteminfo> added(pressAdd());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->m_port, 65535);
}

TEST_F(DeviceAdd, InItsFrameAcceptedIsTheDeviceAndCancelledFreesIt) {
  {
    qvtest::ModalAnswers answers;
    auto* dialog = new Widget_Device_Add();
    Dialog_Base frame(dialog, QStringLiteral("Add"));
    answers.answer(QStringLiteral("Dialog_Base"), [dialog](QDialog*) {
      type(*dialog, {"Gate", "10.0.0.7", "34567", "admin"});
      clickAdd(*dialog);
    });
    ASSERT_EQ(frame.exec(), ResultAccepted);
    std::unique_ptr<DeviceIteminfo> dev(qobject_cast<DeviceIteminfo*>(frame.m_pOut));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->m_address, QStringLiteral("10.0.0.7"));
  }
  // Cancel, and the title bar's close: the new device goes with the dialog.
  for (const bool byCancel : {true, false}) {
    QPointer<QObject> made;
    {
      qvtest::ModalAnswers answers;
      auto* dialog = new Widget_Device_Add();
      made = dialog->editedDevice();
      ASSERT_FALSE(made.isNull());
      Dialog_Base frame(dialog, QStringLiteral("Add"));
      answers.answer(QStringLiteral("Dialog_Base"), [dialog, byCancel](QDialog* d) {
        type(*dialog, {"Gate", "10.0.0.7", "34567", "admin"});
        if (byCancel)
          QTest::mouseClick(cancelButton(*dialog), Qt::LeftButton);
        else
          static_cast<Dialog_Base*>(d)->closeDialog();
      });
      EXPECT_EQ(frame.exec(), ResultCancelled);
      EXPECT_EQ(frame.m_pOut, nullptr);
    }
    EXPECT_TRUE(made.isNull()) << (byCancel ? "cancelled" : "closed");
  }
}

}  // namespace
