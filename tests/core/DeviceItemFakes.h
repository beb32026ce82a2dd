// The services above the core as a device object's tests see them, each
// registered with the service registry under the interface the device
// object reaches it by: a group tree that holds the channels handed to it,
// a device list, an alarm distributor, the urgent-alarm popup, notices,
// busy and firmware dialogs and the face and picture objects, which record
// what they were asked.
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

namespace qvtest {

struct ForwardedAlarm {
  int msg = 0;
  quint64 ch = 0;
  int state = 0;
};

class FakeDeviceItemServices : public TreeStandIn,
                               public QVDeviceListApi,
                               public QVAlarmDistributorApi,
                               public QVUrgentAlarmApi,
                               public QVNoticeApi,
                               public QVWaitingDialogMakerApi,
                               public QVUpgradeDialogApi,
                               public QVFaceOperateApi {
 public:
  // Puts existing channels into the tree (as the tree load would).
  void adopt(qvChannelData* channel) { channels.append(channel); }

  // The tree's and the device list's loads (one function for both): none here.
  void InitData(QObject*) override {}
  void InitListParam() override {}
  void LoginAllDevice() override {}
  DeviceIteminfo* deviceById(quint64 deviceId) const override { return devices.value(deviceId); }
  QMap<quint64, DeviceIteminfo*> deviceMap() const override { return devices; }
  void sendDevConnectStatus(quint64) override { ++connectStatusUpdates; }
  void distributeAlarm(DeviceIteminfo*, int msg, quint64 ch, int state, DateTime) override;
  void updatePreviewDrawPic(DeviceIteminfo*, int, quint64, int, DateTime) override { ++previewMarks; }
  void distributeHDDAlarm(DeviceIteminfo*, int, int, DateTime) override { ++hddAlarms; }
  void videoLossRsp(DeviceIteminfo*, int, bool) override { ++videoLosses; }
  void urgentAlarm(const QStringList& texts) override { urgent.push_back(texts); }
  void setMsg(const QString& text, int, bool) override { notices << text; }
  void supportFaceAlarmResp() override {}
  void showUpgradeDialog(DeviceIteminfo*, const QVUpgradeDialogText& text) override { dialogs.push_back(text); }
  std::unique_ptr<QVWaitingDialogApi> createWaitingDialog(QWidget*) override;
  void ParseFaceAlarmData(const char*, int, DeviceIteminfo*) override {}
  void getFaceGroupInfo(DeviceIteminfo*) override { ++faceGroupQueries; }

  QMap<quint64, DeviceIteminfo*> devices;
  std::vector<ForwardedAlarm> alarms;
  std::vector<QStringList> urgent;
  std::vector<QVUpgradeDialogText> dialogs;
  QStringList notices;
  int connectStatusUpdates = 0;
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
};

}  // namespace qvtest
