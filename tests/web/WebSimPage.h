// A page host on a view without an engine (RecordingWebView), bound to a
// device logged in to the simulator, with what it sent to the pages on
// sendToWebData: the fixture of the tests of the pages' device work
// (remote tests, simple commands, links, upgrades).
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSignalSpy>
#include <memory>
#include <string>

#include "core/device/DeviceIteminfo.h"
#include "core/sim/SimDevice.h"
#include "web/RecordingWebView.h"
#include "web/host/qvWebPage.h"

class WebSimPage : public ::testing::Test, protected qvtest::SimDevice {
 protected:
  void SetUp() override;
  // The simulator's configuration (a four-channel device with "admin").
  virtual std::string simConfig() const;
  void TearDown() override;
  // A request of the pages' script, as JSON text.
  void fromPage(const QByteArray& text);
  // The {MainType, SubType, Data} messages of that MainType sent so far.
  QList<QJsonObject> messages(int mainType) const;

  std::unique_ptr<DeviceIteminfo> device;
  RecordingWebView* view = nullptr;
  std::unique_ptr<qvWebPage> page;
  std::unique_ptr<QSignalSpy> data;
};
