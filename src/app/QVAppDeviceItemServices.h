// What the device objects reach above the core, handed out by the service
// registry: the group tree model, the device table model, the alarm
// distributor, the notice service and the busy dialog. A service the
// registry has not made (device-login mode, or not yet started) is skipped.
// The application installs it at start-up (installAppServices). The
// per-device channel list, the urgent-alarm list, the firmware dialog and
// the face and picture objects come with their subsystems; until then those
// calls keep their do-nothing defaults.
#pragma once

#include "core/device/QVDeviceItemServices.h"

class QVAppDeviceItemServices : public QVDeviceItemServices {
 public:
  // db: the database of the channel rows (null: the process-wide one).
  explicit QVAppDeviceItemServices(DataBaseWrap* db = nullptr) : m_db(db) {}

  void updateChStates(DeviceIteminfo* dev, int chNo, bool online, int type) override;
  void updateGrpIconStatusForDev(DeviceIteminfo* dev) override;
  void openPreviewForChLogin(DeviceIteminfo* dev) override;
  QList<qvChannelData*> groupChannels(quint64 deviceId) override;
  void removeGroupChannels(quint64 deviceId, quint32 firstNo) override;
  bool addChannel(qvChannelData* channel, bool writeTable) override;
  DataBaseWrap* database() override;

  void sendDevConnectStatus(quint64 deviceId) override;
  QMap<quint64, DeviceIteminfo*> devices() override;

  bool hasAlarmDistributor() override;
  void distributeAlarm(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime time) override;
  void updatePreviewDrawPic(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime time) override;
  void distributeHDDAlarm(DeviceIteminfo* dev, int type, int state, DateTime time) override;
  void videoLossRsp(DeviceIteminfo* dev, int ch, bool lost) override;

  void setMsg(const QString& text) override;
  void supportFaceAlarmResp() override;
  std::unique_ptr<QVWaitingDialogApi> createWaitingDialog(QWidget* parent) override;

 private:
  DataBaseWrap* m_db;
};
