// What a local playback page needs to play on the real player in a
// benchmark: a temporary record index, one device, the local-playback right,
// the channels ticked in the group tree, notices recorded, and a probe that
// counts each window's pictures. The services go again with the bed, early
// returns included.
#pragma once

#include <QList>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/RightsStandIn.h"
#include "core/tree/qvChannelData.h"
#include "localplayback/playback/PictureProbe.h"
#include "localplayback/player/QVDevLocalPlay.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/index/QVLocalRecordIndexSearch.h"

class LocalPlaybackBenchBed {
 public:
  class Ticks : public QVPlaybackChecksApi {
   public:
    QList<qvChannelData*> localPlaybackCheckList() const override { return ticked; }
    QList<qvChannelData*> ticked;
  };

  explicit LocalPlaybackBenchBed(quint64 deviceId) : table(nullptr, db.wrap()), device(true) {
    device.m_ID = deviceId;
    m_devices->devices.insert(deviceId, &device);
    m_rights->localPlayback = true;
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.install<QVDeviceListApi>(std::shared_ptr<QVDeviceListApi>(m_devices, m_devices.get()));
    registry.install<QVLocalPlayApi>(std::make_shared<QVDevLocalPlay>());
    registry.install<QVLocalRecordIndexApi>(std::make_shared<QVLocalRecordIndexSearch>(db.wrap()));
    registry.install<QVNoticeApi>(std::make_shared<qvtest::NoticeRecorder>());
    registry.install<QVUserRightApi>(std::shared_ptr<QVUserRightApi>(m_rights, m_rights.get()));
    registry.install<QVPlaybackChecksApi>(std::shared_ptr<QVPlaybackChecksApi>(ticks, ticks.get()));
  }
  ~LocalPlaybackBenchBed() {
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.remove<QVPlaybackChecksApi>();
    registry.remove<QVUserRightApi>();
    registry.remove<QVNoticeApi>();
    registry.remove<QVLocalRecordIndexApi>();
    registry.remove<QVLocalPlayApi>();
    registry.remove<QVDeviceListApi>();
  }
  LocalPlaybackBenchBed(const LocalPlaybackBenchBed&) = delete;
  LocalPlaybackBenchBed& operator=(const LocalPlaybackBenchBed&) = delete;

  qvtest::TestDatabase db;
  QVLocalRecordFileInfoTable table;
  lpptest::PictureProbe probe;
  DeviceIteminfo device;
  std::shared_ptr<Ticks> ticks = std::make_shared<Ticks>();

 private:
  std::shared_ptr<qvtest::DeviceListStandIn> m_devices = std::make_shared<qvtest::DeviceListStandIn>();
  std::shared_ptr<qvtest::RightsStandIn> m_rights = std::make_shared<qvtest::RightsStandIn>();
};
