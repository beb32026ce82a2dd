// What the download dialog tests share: a device list with one device whose
// SDK object is the fake, its channel, a record folder of the test's own
// (record format MP4), a free-space query that answers the test's value, and
// the notices shown.
#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "playback/download/DownloadFakeDev.h"

class DeviceIteminfo;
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

  quint64 freeMiB = 100000;
  DownloadFakeDev dev;
  DeviceIteminfo* device = nullptr;
  qvChannelData* channel = nullptr;

 private:
  QTemporaryDir m_folder;
  std::unique_ptr<previewtest::DeviceListScope> m_devices;
  std::unique_ptr<previewtest::RecordingServices> m_services;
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

}  // namespace dltest
