// What the download dialog tests share: a device list with one device whose
// SDK object is the device object without a device, its channels, a record
// folder of the test's own (record format MP4), a free-space query that
// answers the test's value, the notices shown, and the download sessions
// the dialogs opened with the statuses the test sends them.
#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/RecordDetailRecord.h"
#include "playback/support/FakeDevBase.h"

class DeviceIteminfo;
class devBase;
class QTimer;
class qvChannelData;
namespace previewtest {
class DeviceListScope;
class RecordingServices;
}  // namespace previewtest

namespace dltest {

class DownloadDialogTest : public ::testing::Test {
 protected:
  DownloadDialogTest();
  ~DownloadDialogTest() override;
  static void SetUpTestSuite();
  // Lets the stall timer of a session run out now.
  static void stallNow(QTimer* timer);
  void SetUp() override;
  void TearDown() override;

  QStringList& notices();
  // The record folder of the settings (the dialogs' download folder).
  QString folder() const { return m_folder.path(); }
  // Writes a few bytes where a download writes its file, as a session
  // would have begun it.
  static void touch(const QString& path);
  // Another channel of the device (by its number on the device).
  qvChannelData* channelOf(quint64 no);

  // The download sessions opened so far, in order (refused starts have
  // none); their JSON requests; whether one was stopped.
  QList<FakeDevBase::Opened> sessions() const;
  static QJsonObject request(const FakeDevBase::Opened& session);
  bool stopped(const FakeDevBase::Opened& session) const;
  // Starts asked for, refused ones included.
  int startCount() const;
  // From now on every download start is refused (or accepted again).
  void refuse(bool on);
  // Posts a status to the session's receiver as the device layer does
  // (1009 or 1010) and delivers it; queue() only posts it.
  void post(const FakeDevBase::Opened& session, int type, const char* status, int percent = 0);
  void queue(const FakeDevBase::Opened& session, int type, const char* status, int percent = 0);
  // Delivers the statuses queued so far.
  static void deliver();
  // A channel of another device of the list, whose SDK object is sdk.
  qvChannelData* channelOnDevice(quint64 deviceId, quint64 no, devBase* sdk);

  quint64 freeMiB = 100000;
  FakeDevBase dev;
  DeviceIteminfo* device = nullptr;
  qvChannelData* channel = nullptr;

 private:
  QTemporaryDir m_folder;
  std::unique_ptr<previewtest::DeviceListScope> m_devices;
  std::unique_ptr<previewtest::RecordingServices> m_services;
  std::vector<DeviceIteminfo*> m_others;
};

// Puts a stand-in for the file manager's programs in place while it lives:
// it writes the arguments of its last call into a file.
class RevealStandIn {
 public:
  RevealStandIn();
  ~RevealStandIn();
  // Waits for a call; the arguments, one per line (empty when none came).
  QString waitForCall();
  bool called() const;

 private:
  QTemporaryDir m_dir;
  QString m_log;
  QString m_savedDbus, m_savedXdg;
};

// Sets the record folder and the record format of the settings.
void setRecordFolder(const QString& folder, int recordType);

// What ffprobe reads of a file's first video stream (its frames counted).
struct Probe {
  bool ok = false;
  std::string codec;
  long frames = -1;
  double durationS = -1;
};
Probe probe(const QString& path);

// A device time as microseconds since the epoch (the simulator's clock).
uint64_t utcUs(const DateTime& t);

}  // namespace dltest
