// The fixture of the add and modify dialog's tests: the seeded database with
// the device list and tree loaded and registered (device 3 "Depot" at
// 127.0.0.1:34567, device 9 "Other" at 127.0.0.2:34567), a dialog body shown
// as the active window (focus and tool tips need one), and typing into its
// fields by key clicks.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "device/SeededModelsTest.h"

class QWidget;
class Widget_Device_Add;

namespace qvtest {

// The texts typed into the dialog's fields (null: left alone).
struct DeviceFields {
  const char* name = nullptr;
  const char* address = nullptr;
  const char* port = nullptr;
  const char* user = nullptr;
  const char* password = nullptr;
};

class DeviceDialogTest : public SeededModelsTest {
 protected:
  void TearDown() override;

  // Shows the body as the active window.
  static void showActive(QWidget& body);
  static QLineEdit* field(QWidget& body, const char* name);
  static QPushButton* addButton(QWidget& body);
  static QPushButton* cancelButton(QWidget& body);
  // Types each given text into its field.
  static void type(QWidget& body, const DeviceFields& fields);
  // Chooses the ID login (entry 1) or the address login (entry 0).
  static void chooseIdLogin(QWidget& body, bool byId);
  static void clickAdd(QWidget& body);

  DeviceIteminfo* device(quint64 id) { return models.devices.getDevItemByID(id); }
};

}  // namespace qvtest
