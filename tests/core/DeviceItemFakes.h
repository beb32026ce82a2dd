// The services above the core as a device object's tests see them: a group
// tree that holds the channels handed to it, an alarm distributor, notices
// and dialogs that record what they were asked, over a test database.
#pragma once

#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/device/QVDeviceItemServices.h"

namespace qvtest {

struct ForwardedAlarm {
  int msg = 0;
  quint64 ch = 0;
  int state = 0;
};

class FakeDeviceItemServices : public QVDeviceItemServices {
 public:
  explicit FakeDeviceItemServices(DataBaseWrap* db = nullptr) : m_db(db) {}
  ~FakeDeviceItemServices() override;

  // The tree's channels of a device, ordered by number.
  QList<qvChannelData*> channelsOf(quint64 deviceId) const;
  // Puts existing channels into the tree (as the tree load would).
  void adopt(qvChannelData* channel) { tree.append(channel); }

  void updateChStates(DeviceIteminfo*, int chNo, bool online, int type) override;
  void updateChStatesForRealDev(DeviceIteminfo*, int, bool) override { ++realDevUpdates; }
  void sendDevConnectStatus(quint64) override { ++connectStatusUpdates; }
  QList<qvChannelData*> groupChannels(quint64 deviceId) override { return channelsOf(deviceId); }
  void removeGroupChannels(quint64 deviceId, quint32 firstNo) override;
  bool addChannel(qvChannelData* channel, bool) override;
  DataBaseWrap* database() override { return m_db; }
  QMap<quint64, DeviceIteminfo*> devices() override { return deviceMap; }
  bool hasAlarmDistributor() override { return distributor; }
  void distributeAlarm(DeviceIteminfo*, int msg, quint64 ch, int state, DateTime) override;
  void updatePreviewDrawPic(DeviceIteminfo*, int, quint64, int, DateTime) override { ++previewMarks; }
  void distributeHDDAlarm(DeviceIteminfo*, int, int, DateTime) override { ++hddAlarms; }
  void videoLossRsp(DeviceIteminfo*, int, bool) override { ++videoLosses; }
  void urgentAlarm(const QStringList& texts) override { urgent.push_back(texts); }
  void setMsg(const QString& text) override { notices << text; }
  void showUpgradeDialog(DeviceIteminfo*, const QVUpgradeDialogText& text) override { dialogs.push_back(text); }
  std::unique_ptr<QVWaitingDialogApi> createWaitingDialog(QWidget*) override;
  void sendToFaceObject(QEvent*) override { ++faceObjectEvents; }
  void sendToPicObject(QEvent*) override { ++picObjectEvents; }
  void getFaceGroupInfo(DeviceIteminfo*) override { ++faceGroupQueries; }

  QList<qvChannelData*> tree;  // owned
  QMap<quint64, DeviceIteminfo*> deviceMap;
  bool distributor = true;
  bool refuseChannels = false;
  std::vector<ForwardedAlarm> alarms;
  std::vector<QStringList> urgent;
  std::vector<QVUpgradeDialogText> dialogs;
  QStringList notices;
  int offlineUpdates = 0;  // updateChStates(..., -1, false, ...)
  int onlineUpdates = 0;   // updateChStates(..., -1, true, ...)
  int chStateUpdates = 0;  // for one channel
  int realDevUpdates = 0;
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

 private:
  DataBaseWrap* m_db;
};

// Installs the fake for the life of the object.
class ScopedDeviceItemServices {
 public:
  explicit ScopedDeviceItemServices(DataBaseWrap* db = nullptr);
  ~ScopedDeviceItemServices();
  FakeDeviceItemServices& operator*() const { return *m_services; }
  FakeDeviceItemServices* operator->() const { return m_services.get(); }

 private:
  std::shared_ptr<FakeDeviceItemServices> m_services;
};

// Sets the application's login mode (0 account, 1 device) for the life of
// the object.
class ScopedLoginMode {
 public:
  explicit ScopedLoginMode(int mode);
  ~ScopedLoginMode();

 private:
  int m_previous;
};

}  // namespace qvtest
