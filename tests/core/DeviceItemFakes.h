// The services above the core as a device object's tests see them, each
// registered with the service registry under the interface the device
// object reaches it by: a group tree that holds the channels handed to it,
// the device list and notices (the shared stand-ins), an alarm distributor,
// the urgent-alarm popup, busy and firmware dialogs and the face and
// picture objects, which record what they were asked.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/TreeStandIn.h"
#include "core/services/QVServiceApis.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedRegistry.h"

namespace qvtest {

struct ForwardedAlarm {
  int msg = 0;
  quint64 ch = 0;
  int state = 0;
};

class FakeDeviceItemServices : public TreeStandIn,
                               public QVAlarmDistributorApi,
                               public QVUrgentAlarmApi,
                               public QVWaitingDialogMakerApi,
                               public QVUpgradeDialogApi,
                               public QVFaceOperateApi {
 public:
  // Puts existing channels into the tree (as the tree load would).
  void adopt(qvChannelData* channel) { channels.append(channel); }

  // The tree's load: none here.
  void InitData(QObject*) override {}
  void distributeAlarm(DeviceIteminfo*, int msg, quint64 ch, int state, DateTime) override;
  void updatePreviewDrawPic(DeviceIteminfo*, int, quint64, int, DateTime) override { ++previewMarks; }
  void distributeHDDAlarm(DeviceIteminfo*, int, int, DateTime) override { ++hddAlarms; }
  void videoLossRsp(DeviceIteminfo*, int, bool) override { ++videoLosses; }
  void urgentAlarm(const QStringList& texts) override { urgent.push_back(texts); }
  void showUpgradeDialog(DeviceIteminfo*, const QVUpgradeDialogText& text) override { dialogs.push_back(text); }
  std::unique_ptr<QVWaitingDialogApi> createWaitingDialog(QWidget*) override;
  void ParseFaceAlarmData(const char*, int, DeviceIteminfo*) override {}
  void getFaceGroupInfo(DeviceIteminfo*) override { ++faceGroupQueries; }

  // The device list and the notice service, installed beside these.
  std::shared_ptr<DeviceListStandIn> deviceList = std::make_shared<DeviceListStandIn>();
  std::shared_ptr<NoticeRecorder> noticeService = std::make_shared<NoticeRecorder>();
  QMap<quint64, DeviceIteminfo*>& devices = deviceList->devices;
  int& connectStatusUpdates = deviceList->connectStatusUpdates;
  QStringList& notices = noticeService->texts;
  std::vector<ForwardedAlarm> alarms;
  std::vector<QVUpgradeDialogText> dialogs;
  std::vector<QStringList> urgent;
  int previewMarks = 0;
  int hddAlarms = 0;
  int videoLosses = 0;
  int faceObjectEvents = 0;
  int picObjectEvents = 0;
  int faceGroupQueries = 0;
  int waitDialogsShown = 0;
  int waitDialogsClosed = 0;
  // Runs inside a waiting dialog's exec (the answer arrives there).
  std::function<void()> whileWaiting;

 protected:
  // The face object's replies (1034, "VMS") arrive here as events.
  bool event(QEvent* event) override;
};

// Registers the stand-ins for the life of the object, and the picture
// object that counts the events it is handed.
class ScopedDeviceItemServices {
 public:
  ScopedDeviceItemServices();
  ~ScopedDeviceItemServices();
  FakeDeviceItemServices& operator*() const { return *m_services; }
  FakeDeviceItemServices* operator->() const { return m_services.get(); }
  // Takes the alarm distributor away (alarms are dropped) or puts it back.
  void setAlarmDistributor(bool present);

 private:
  std::shared_ptr<FakeDeviceItemServices> m_services;
  ScopedRegistry m_registry;
};

}  // namespace qvtest
