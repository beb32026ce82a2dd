// The playback windows' test bed: a page's index object, a time line, two
// devices (IDs 7 and 8) on FakeDevBase objects in a registered device list,
// channel nodes of them, the playback right granted or refused, and the
// notices recorded. Windows are made on a parent widget with their index
// and the time line; a window plays when its row of the time line holds a
// record.
#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/device/DeviceIteminfo.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/RightsStandIn.h"
#include "core/standins/ScopedService.h"
#include "core/tree/qvChannelData.h"
#include "playback/PlaybackTestSupport.h"
#include "playback/records/QvIndexObject.h"
#include "playback/support/FakeDevBase.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "playback/window/Widget_Playback_Video.h"


namespace pbwindow {

constexpr quint64 kDevice = 7;
constexpr quint64 kOtherDevice = 8;
extern const char kBegin[];  // "2024-05-15 00:00:00"
extern const char kEnd[];    // "2024-05-15 23:59:59"

class WindowTest : public pbtest::PlaybackTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A window of the page with the index, on the test's parent.
  Widget_Playback_Video* window(int index);
  // A channel node of the device.
  qvChannelData* channel(quint64 deviceId, quint64 no);
  // Window with a channel of kDevice, its session parameters and a record
  // on its row; playing when play is true (asserted).
  Widget_Playback_Video* ready(int index, quint64 no, bool play = true);
  FakeDevBase& dev(quint64 deviceId = kDevice);
  DeviceIteminfo* device(quint64 deviceId = kDevice);
  void setPlaybackRight(bool allowed);
  // The operator's rights (the schedule and playback granted at first).
  qvtest::RightsStandIn& rights() { return **m_rights; }
  const QStringList& notices() const;
  // Posted events delivered.
  static void deliver();

  QvIndexObject m_page;
  std::unique_ptr<QWidget> m_parent;
  Widget_Playback_TimeCtrl* m_timeLine = nullptr;

 private:
  // The device items and the fake device objects they reach (not owned by
  // the items).
  std::vector<std::unique_ptr<FakeDevBase>> m_objects;
  std::vector<std::unique_ptr<DeviceIteminfo>> m_items;
  std::unique_ptr<qvtest::ScopedService<QVDeviceListApi, qvtest::DeviceListStandIn>> m_devices;
  std::unique_ptr<qvtest::ScopedService<QVUserRightApi, qvtest::RightsStandIn>> m_rights;
  std::unique_ptr<qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder>> m_notices;
  std::vector<std::unique_ptr<qvChannelData>> m_channels;
};

}  // namespace pbwindow
