// The local playback windows' test bed: the page's current-window holder, a
// time line of four rows on the searched day 2026-03-04, two devices (ID 7
// of the own back end, ID 8 of vendor type 2) in a registered device list
// with channel nodes of them, the sessions played by FakeLocalPlay, a
// stand-in of the in-memory repair that answers when the test says, the
// notices recorded and the picture and record folders of the test.
#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVLocalRecordRepairApi.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "core/tree/qvChannelData.h"
#include "localplayback/playback/QvLocalIndexObject.h"
#include "localplayback/playback/Widget_LocalPlayback_TimeCtrl.h"
#include "localplayback/playback/Widget_LocalPlayback_Video.h"
#include "localplayback/player/FakeLocalPlay.h"
#include "support/TempDir.h"

namespace lpwtest {

constexpr quint64 kOwnDevice = 7;
constexpr quint64 kOtherDevice = 8;  // vendor type 2
extern const QDate kDay;             // 2026-03-04

// The repair as local recording provides it, answering when told.
class FakeRepair : public QVLocalRecordRepairApi {
 public:
  std::unique_ptr<QObject> repairFiles(const QList<QVLocalPlayFile>& files, const QDateTime& from,
                                       const QDateTime& to, Done done) override;
  // Answers the last call with its files, each changed by fill first.
  void finish(const std::function<void(QVLocalPlayFile&)>& fill);

  int calls = 0;
  QList<QVLocalPlayFile> asked;
  QDateTime from;
  QDateTime to;
  Done pending;
  QPointer<QObject> job;
};

class LocalWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A window of the page with the index and the time line.
  Widget_LocalPlayback_Video* window(int index);
  qvChannelData* channel(quint64 deviceId, quint64 no = 1);
  // A file of the day between two times of day (UTC digits); playable as said.
  static QVLocalPlayFile file(const QString& path, const QTime& start, const QTime& end, bool playable = true);
  // A window with a channel of the device, the files, prepared (no repair
  // pending) and playing when play is set (asserted).
  Widget_LocalPlayback_Video* ready(int index, const QList<QVLocalPlayFile>& files, bool play = true,
                                    quint64 deviceId = kOwnDevice);
  // The play time the session reports from now on.
  void playTime(const char* text) { play().playTime = text; }
  // The window's title clock ticks once.
  static void tick(Widget_LocalPlayback_Video* w) { w->SetTitelTime(); }

  lptest::FakeLocalPlay& play() { return *m_play; }
  FakeRepair& repair() { return *m_repair; }
  DeviceIteminfo* device(quint64 deviceId) { return m_devices->devices.value(deviceId); }
  const QStringList& notices() const { return m_notices->texts; }
  static void deliver();

  qvtest::TempDir dir;
  const QString picture = QString::fromStdString(dir.file("picture"));
  const QString video = QString::fromStdString(dir.file("video"));
  QvLocalIndexObject m_page;
  std::unique_ptr<QWidget> m_parent;
  Widget_LocalPlayback_TimeCtrl* m_timeLine = nullptr;

 private:
  qvtest::ScopedService<QVDeviceListApi, qvtest::DeviceListStandIn> m_devices;
  qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> m_notices;
  qvtest::ScopedService<QVLocalPlayApi, lptest::FakeLocalPlay> m_play;
  qvtest::ScopedService<QVLocalRecordRepairApi, FakeRepair> m_repair;
  std::vector<std::unique_ptr<DeviceIteminfo>> m_items;
  std::vector<std::unique_ptr<qvChannelData>> m_channels;
};

}  // namespace lpwtest
