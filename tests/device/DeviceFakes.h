// The neighbours of device management as its tests see them, registered
// with the service registry under the interfaces the tree and the device
// list reach them by: notices, the operation log, the alarm linkage, the
// local-record engine and the current user's rights, which record what they
// were asked. Also the manual clock of the channels' state timers.
#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/services/QVServiceApis.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedRegistry.h"

class QVEquipmentModel;
class qvTreeModel;

namespace qvtest {

class DeviceNeighbours : public QVOperationLogApi,
                         public QVAlarmLinkageApi,
                         public QVLocalRecordApi,
                         public QVUserRightApi {
 public:
  void AddDeviceOperation(DeviceIteminfo* dev) override;
  void ModifyDeviceOperation(DeviceIteminfo* dev) override;
  void DelDeviceOperation(DeviceIteminfo* dev) override;
  void AddGroupOperation(qvGroupData* group) override;
  void ModifyGroupOperation(qvGroupData* group) override;
  void DelGroupOperation(qvGroupData* group) override;
  void AddGroupChannelOperation(qvChannelData* channel) override;
  void DelGroupChannelOperation(qvChannelData* channel) override;
  void processDelRealDev(DeviceIteminfo* dev) override;
  void removeAlarmDev(DeviceIteminfo* dev) override;
  void stopRecordForDelChannel(qvChannelData* channel) override;
  void InsertNewRow(qvChannelData* channel, int status) override;
  void reloadScheduleModels() override;
  // Schedulable: the channels of these IDs (all with allRights).
  bool isPermissionChannelLocalRecordSchedule(qvChannelData* channel) const override;

  // The notice service, installed beside the neighbours.
  // The saved files' links apart from the texts, which tell outcomes.
  std::shared_ptr<NoticeRecorder> noticeService = [] {
    auto made = std::make_shared<NoticeRecorder>();
    made->filesAsTexts = false;
    return made;
  }();
  QStringList& notices = noticeService->texts;
  QStringList log;      // "AddGroup 5", "DelChannel 20", ...
  QStringList alarms;   // "DelDev 3", "RemoveAlarms 3"
  QStringList records;  // "Stop 20", "Insert 20/10"
  int reloads = 0;
  // When set, the local-record calls go on to it after they are recorded.
  std::shared_ptr<QVLocalRecordApi> localRecord;
  bool allRights = true;
  QSet<quint64> schedulable;
};

// Registers the neighbours (and, when given, the tree and the device list
// as the registry's services) for the life of the object.
class ScopedDeviceServices {
 public:
  explicit ScopedDeviceServices(qvTreeModel* tree = nullptr, QVEquipmentModel* devices = nullptr);
  std::shared_ptr<DeviceNeighbours> neighbours = std::make_shared<DeviceNeighbours>();

 private:
  ScopedRegistry m_registry;
};

// Channels made while it lives get state timers of a manual clock.
class ManualStateTimers {
 public:
  ManualStateTimers();
  ~ManualStateTimers();
  // Moves the clock on; timers that come due fire.
  void advance(int ms);
  int active() const;
};

// The notice a text id shows (the tests run without a language table).
QString noticeText(int id);

}  // namespace qvtest
