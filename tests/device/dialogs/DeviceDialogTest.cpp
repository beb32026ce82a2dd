/*
 * Works the add and modify dialog as a user would, with its widgets found by object name, keys
 * typed into its fields and a mouse click on its add button. A test shows the body as the active
 * window before it types.
 */
#include "DeviceDialogTest.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolTip>

namespace qvtest {

void DeviceDialogTest::TearDown() {
  QToolTip::hideText();
  SeededModelsTest::TearDown();
}

void DeviceDialogTest::showActive(QWidget& body) {
  body.show();
  QApplication::setActiveWindow(&body);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&body));
}

// A missing field fails the test but does not stop it, because a GoogleTest ASSERT cannot be used
// in a function that returns a value.
QLineEdit* DeviceDialogTest::field(QWidget& body, const char* name) {
  auto* edit = body.findChild<QLineEdit*>(QString::fromLatin1(name));
  EXPECT_NE(edit, nullptr) << name;
  return edit;
}

// Both buttons bear the same object name, so only their order among the children tells add (0)
// from cancel (1).
QPushButton* DeviceDialogTest::addButton(QWidget& body) {
  return body.findChildren<QPushButton*>(QStringLiteral("tablebtn")).value(0);
}

QPushButton* DeviceDialogTest::cancelButton(QWidget& body) {
  return body.findChildren<QPushButton*>(QStringLiteral("tablebtn")).value(1);
}

void DeviceDialogTest::type(QWidget& body, const DeviceFields& fields) {
  const std::pair<const char*, const char*> typed[] = {{"m_pDeviceName", fields.name},
                                                       {"m_pIpAddress", fields.address},
                                                       {"m_pPort", fields.port},
                                                       {"m_pUserName", fields.user},
                                                       {"m_plinepassword", fields.password}};
  // Key clicks add to the text a field already holds, and pass through its key handling as setText
  // would not.
  for (const auto& entry : typed)
    if (entry.second) QTest::keyClicks(field(body, entry.first), QString::fromUtf8(entry.second));
}

void DeviceDialogTest::chooseIdLogin(QWidget& body, bool byId) {
  auto* box = body.findChild<QComboBox*>(QStringLiteral("m_pLoginType"));
  ASSERT_NE(box, nullptr);
  box->setCurrentIndex(byId ? 1 : 0);
}

void DeviceDialogTest::clickAdd(QWidget& body) { QTest::mouseClick(addButton(body), Qt::LeftButton); }

}  // namespace qvtest
