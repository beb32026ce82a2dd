// What the tests of the device pages share: the program's texts and skin,
// the seeded database with both
// models loaded from it and the rows that hang off a device (alarm linkage,
// rights) registered; a device table whose add and modify dialog body is a
// prepared one handing back a device the test made; and the answers that
// accept or cancel that body through the answer queue.
#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "device/DeviceDbFixture.h"
#include "device/DeviceModels.h"
#include "core/CoreTestSupport.h"
#include "device/table/widget_device_table.h"
#include "support/qt/ModalAnswers.h"
#include "widgets/Widget_DialogBase.h"

class DeviceIteminfo;

namespace devicepage {

// Stands in for the add and modify dialog: ends its frame with the device
// it was given (accept) or with nothing (cancel). It frees the device when
// it was never handed over.
class PreparedDeviceBody : public Widget_DialogBase {
 public:
  explicit PreparedDeviceBody(DeviceIteminfo* result);
  ~PreparedDeviceBody() override;
  void accept();
  void cancel();

 private:
  DeviceIteminfo* m_result;
  bool m_handed = false;
};

// The device table with the prepared body in place of the dialog.
class TestDeviceTable : public widget_device_table {
 public:
  using widget_device_table::widget_device_table;
  // Makes the device the dialog hands back (target: the device being
  // modified, null when adding).
  std::function<DeviceIteminfo*(DeviceIteminfo* target)> makeResult;
  QList<DeviceIteminfo*> targets;

 protected:
  Widget_DialogBase* makeDeviceDialog(DeviceIteminfo* device) override;
};

// A virtual device (no login) with its account.
DeviceIteminfo* newDevice(const QString& name, quint32 channels, quint32 analog = 0);
// A copy of a device as the modify dialog returns it, with a new name.
DeviceIteminfo* renamedCopy(const DeviceIteminfo& device, const QString& name);

// Waits until the object is gone (deferred deletions included).
bool waitGone(const QPointer<QObject>& object);

// A trigger makes the database refuse the channel rows of the devices whose
// channel names match the LIKE pattern (channels are named "<label>_<device>").
bool refuseChannelsOf(const QString& path, const QString& namePattern);

// The answer that accepts (true) or cancels the prepared body's frame.
void answerDeviceDialog(qvtest::ModalAnswers& answers, bool accept);

class DevicePageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The application's style sheet.
  static QString styleSheet();
  // One value of the database (sqlite3 shell).
  QString value(const QString& sql) const;
  QStringList& notices() { return models->services.neighbours->notices; }

  qvtest::TestDatabase db;
  std::unique_ptr<qvtest::DeviceModels> models;
  std::shared_ptr<qvtest::TestRowTables> rows = std::make_shared<qvtest::TestRowTables>();
};

}  // namespace devicepage
