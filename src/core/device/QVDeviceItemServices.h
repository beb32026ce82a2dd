// What a device object asks of the subsystems above the core: the group
// tree and the device table (device management), the alarm distributor and
// the urgent-alarm list (alarms), notices, waiting and upgrade dialogs
// (common widgets), the face and picture objects. Those subsystems sit above
// the core, so the application installs one implementation at start-up
// (the service registry hands its services out through it); every operation
// has a do-nothing default, so a device object also works headless, with
// only the services a test installs.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/capability/DevReportRecords.h"

class DataBaseWrap;
class DeviceIteminfo;
class QEvent;
class QWidget;
class qvChannelData;

// A modal busy dialog (mode 1: no close button). Deleting it closes it,
// also while exec() runs.
class QVWaitingDialogApi {
 public:
  virtual ~QVWaitingDialogApi() = default;
  virtual void Start() = 0;  // starts the animation
  virtual void Stop() = 0;   // stops it (once)
  virtual int exec() = 0;    // runs modally until closed or deleted
};

// What the firmware dialog shows: the widget's device variant (true) or
// client variant, and either one message or four labels.
struct QVUpgradeDialogText {
  bool deviceVariant = false;
  QString info;        // shown alone when not empty
  QStringList labels;  // the four labels otherwise
};

class QVDeviceItemServices {
 public:
  virtual ~QVDeviceItemServices() = default;

  // ---- Group tree (account login mode) ----------------------------------------
  virtual void updateChStates(DeviceIteminfo*, int /*chNo*/, bool /*online*/, int /*type*/) {}
  virtual void updateChStatesForRealDev(DeviceIteminfo*, int /*chNo*/, bool /*online*/) {}
  virtual void updateGrpIconStatusForDev(DeviceIteminfo*) {}
  virtual void openPreviewForChLogin(DeviceIteminfo*) {}
  // The device's group channels (all numbers).
  virtual QList<qvChannelData*> groupChannels(quint64 /*deviceId*/) { return {}; }
  // Drops from the tree (memory only) the device's channels numbered from
  // firstNo on; their rows are already deleted.
  virtual void removeGroupChannels(quint64 /*deviceId*/, quint32 /*firstNo*/) {}
  // Takes a channel whose row exists into the tree; false: refused (the
  // caller keeps and deletes it).
  virtual bool addChannel(qvChannelData*, bool /*writeTable*/) { return false; }
  // The display label of channel number no of a device with that analog count.
  virtual QString channelLabel(quint64 no, quint32 analogCount);

  // The database that the device's channel rows live in.
  virtual DataBaseWrap* database();

  // ---- Device table -----------------------------------------------------------
  virtual void sendDevConnectStatus(quint64 /*deviceId*/) {}
  // The configured devices by TDevice ID.
  virtual QMap<quint64, DeviceIteminfo*> devices() { return {}; }

  // ---- Alarms -----------------------------------------------------------------
  virtual bool hasAlarmDistributor() { return false; }
  virtual void distributeAlarm(DeviceIteminfo*, int /*msg*/, quint64 /*ch*/, int /*state*/, DateTime) {}
  virtual void updatePreviewDrawPic(DeviceIteminfo*, int /*msg*/, quint64 /*ch*/, int /*state*/, DateTime) {}
  virtual void distributeHDDAlarm(DeviceIteminfo*, int /*type*/, int /*state*/, DateTime) {}
  virtual void videoLossRsp(DeviceIteminfo*, int /*ch*/, bool /*lost*/) {}
  // Shows the urgent-alarm popup with one more entry of four texts (time,
  // device, kind, detail).
  virtual void urgentAlarm(const QStringList& /*texts*/) {}

  // ---- Notices and dialogs ----------------------------------------------------
  virtual void setMsg(const QString& /*text*/) {}
  virtual void supportFaceAlarmResp() {}
  // Null: no dialog can be shown (headless).
  virtual std::unique_ptr<QVWaitingDialogApi> createWaitingDialog(QWidget* /*parent*/) { return nullptr; }
  // Runs the firmware dialog modally; accepting it calls the device's
  // upgradeDevice.
  virtual void showUpgradeDialog(DeviceIteminfo*, const QVUpgradeDialogText&) {}

  // ---- Face and picture objects -----------------------------------------------
  virtual void parseFaceAlarmData(const char* /*data*/, int /*length*/, void* /*context*/) {}
  virtual void sendToFaceObject(QEvent*) {}
  virtual void getFaceGroupInfo(DeviceIteminfo*) {}
  virtual void sendToPicObject(QEvent*) {}
};

// Installed at start-up; never null (a do-nothing instance until then).
void setDeviceItemServices(std::shared_ptr<QVDeviceItemServices> services);
std::shared_ptr<QVDeviceItemServices> deviceItemServices();
