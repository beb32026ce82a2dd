// The capability and status model of one configured device: a copy of the
// device information of the last login, one status record per channel, and
// the alarms of devices that report them as JSON. Pages ask it what the
// device or a channel can do; the device's status and alarm reports update
// it and are announced by its signals. Main thread only.
//
// Flag words of the device information (ControlBit, ControlBit2,
// PageControl, PageControl2, UserSetRight and the model codes) are read as
// unsigned 32-bit numbers, so a word with bit 31 set keeps all its bits.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "core/capability/DevReportRecords.h"

// One channel's status record.
struct ChnStatusInfo {
  qint8 state = 0;       // 2 online, -1 offline (JSON status), else the device's value
  qint8 recState = 0;    // recording state as the device reports it
  qint8 vlossState = 0;  // analog channel: 1 video lost
  qint8 chnMode = 0;     // connection mode; non-zero asks for reconnection
  qint8 motionAlarm = 0;
  qint8 ioAlarm = 0;
  qint8 pirAlarm = 0;
  quint32 abilities = 0;  // capability bits (QVChannelAbility)
};

// Capability bits of ChnStatusInfo::abilities.
enum QVChannelAbility : quint32 {
  kAbilityMobileStream = 1u << 2,
  kAbilityPtz = 1u << 10,
  kAbilityFisheye = 1u << 19,
  kAbilityChannelMode = 1u << 25,  // chnMode is valid; also admits picture loading
  kAbilityLight = 1u << 26,
  kAbilityTalkHalfDuplex = 1u << 28,
  kAbilityTalkFullDuplex = 1u << 29,
};

// One remembered JSON alarm.
struct DevAlarmInfo {
  int type = 0;         // report message type, 191 and so on
  quint8 kind = 0;      // 1 motion, 2 I/O, 0 other
  int status = 0;
  QDateTime time;       // the device's time of the alarm
  qint64 receivedMs = 0;  // monotonic time of its last report
};

// The clocks of the alarm expiry; tests install their own.
class QVAlarmClock {
 public:
  virtual ~QVAlarmClock() = default;
  virtual qint64 monotonicMs() const = 0;  // for the expiry
  virtual QDateTime now() const = 0;       // the time announced with an alarm's end
};

class QVDevParamWrap : public QObject {
  Q_OBJECT

 public:
  // JSON alarms end this long after the last report of their channel and type.
  static constexpr qint64 kAlarmExpiryMs = 36000;
  static constexpr int kAlarmTimerMs = 1000;

  explicit QVDevParamWrap(QObject* parent = nullptr);
  ~QVDevParamWrap() override;

  // After each successful login: device type (HighType bits 8-11), device
  // information JSON and vendor (0 the maker's own back end).
  void init(int devType, QJsonObject& devInfo, int vendorType);

  // ---- Channels -----------------------------------------------------------
  int getChState(int ch) const;      // -1 outside the records
  int getRecordState(int ch) const;  // -1 outside the records
  // The flag of alarm type 187, 191 or 192 is 1.
  bool getRecFlag(int ch, int type) const;
  bool isDigtalChannel(quint64 ch) const;
  int getDevUIType() const { return m_uiType; }
  int channelRecordCount() const { return static_cast<int>(m_chnStatus.size()); }
  // The record, or null outside the records.
  const ChnStatusInfo* channelRecord(int ch) const;

  // ---- Capabilities -------------------------------------------------------
  // Bit of kind 0 ControlBit, 1 ControlBit2, 2 PageControl, 3 PageControl2,
  // 4 ControlBitArray (32 bits per element).
  bool isContentedControlBit(quint64 kind, quint64 bit) const;
  bool isIPCDevice() const { return m_devType == 4; }
  bool isWirelessDev() const { return m_bWireless; }
  // The device has alarm inputs: true until a login's information reports
  // an "AlarmInNum" outside 1 to 16 (the playback search offers alarm and
  // I/O record types by it).
  bool hasAlarmInput() const { return m_bAlarmInput; }
  bool isSupportDevTalk() const;
  QString getDevTalkMode(int& mode, quint64 ch) const;
  bool isSupportFisheye(quint64 ch) const;
  bool isSupportFaceAlarm() const;
  bool isSupportFaceOperator() const;
  bool isSupportPicPlayBack() const;
  bool isSupportMainStream(quint64) const { return true; }
  bool isSupportSubStream(quint64) const { return true; }
  bool isSupportMobileStream(quint64 ch) const;
  bool isSupportAutoConnect(quint64 ch) const;
  bool isSupportLightSetting(quint64 ch) const;
  bool isSupportPTZCtr() const;
  bool isSupportPTZCtrForCh(quint64 ch) const;
  bool isSupportHttpUpgrade() const;
  bool isSupportFtpUpgrade() const;
  bool isSupportPir() const;
  bool isLoadImage(quint64 ch) const;
  bool LostIoAlarm() const;
  bool isSupportIOAlarm() const;
  bool isSupportRemoteLogOP() const;
  bool isSupportJsonQueryRemoteLog() const { return isContentedControlBit(4, 23); }
  bool isSupportIntelAnalysis() const { return isContentedControlBit(3, 3); }
  bool isSupportDevConfirmPermission() const { return isContentedControlBit(4, 41); }
  bool isSupportRemotePlaybackReverse() const;
  bool isIPCSupportSDCard() const;
  bool isUseHDAndSD() const;
  bool is5MPIPC() const;
  bool isLimitPreviewMainStream(int& count) const;

  // ---- Record-form reports ------------------------------------------------
  // Decodes one status, alarm or notice report (message subtype, payload).
  void inputStrcut(int type, const char* data, int len);
  static void ipcStatusFill(char& out, uint value, uint enable);
  void chAlaramStatus(int type, const QvNetAlarmRpt& rpt);
  void chAlaramStatus(int type, const DevStatRpt& rpt);
  // Stores one alarm state; whether the type is one the model announces.
  bool fillChAlaramStatus(int type, char state, int ch, uint kind);
  static int refineAlarm(int type, uint kind);
  // "MM-dd-yyyy HH:mm:ss"
  static QString getDataTime(const DateTime& t);

  // ---- JSON reports -------------------------------------------------------
  void setChStatus(const char* json);
  void devAlaramProcess(const QString& name, const char* json);
  void updateAlarm(int ch, const DevAlarmInfo& info);
  // The remembered JSON alarms, by (channel, type).
  const QMap<QPair<int, int>, DevAlarmInfo>& alarmMap() const { return m_alarmMap; }
  bool alarmTimerActive() const { return m_alarmTimer.isActive(); }
  void setAlarmClock(std::shared_ptr<const QVAlarmClock> clock);

 public slots:
  // Ends the JSON alarms whose last report is kAlarmExpiryMs old.
  void expireAlarms();

 signals:
  void updateChState(int chNo, int type);
  void updateChAlaram(quint64 chNo, int type, int state, DateTime AlarmTime);
  void updatePreviewAlarmPic(quint64 chNo, int type, int state, DateTime AlarmTime);
  void updateFloodLight(QJsonObject val);
  void updatePTZIpcStat(QJsonObject val);
  void updateLoginForbidIP(QJsonObject val);
  void updateFishEyeIpcStatus(QJsonObject val);
  void updateDevLastRecord(QJsonObject val);
  void updateHddStatus(QJsonObject val);
  void updateClientAutoLogoutTime(QJsonObject val);
  void httpUgradeInfo(QJsonObject& val);
  void updateHddAlarm(int type, int state, DateTime AlarmTime);
  void videoLossReq(bool bLost, int chNo);
  void updateUpgradeStatus(QJsonObject val);
  void queryDevStatus();
  void hddAlaramSig(int state);

 private:
  // Readings of the device information.
  int intKey(const char* key) const;
  quint32 flagKey(const char* key) const;
  bool boolKey(const char* key) const;
  // The channel's record, or an all-zero one.
  const ChnStatusInfo& recordOrZero(quint64 ch) const;

  void channelStatusReport(const char* data, int len);
  void allStatusReport(const char* data, int len);
  void channelRecordsReport(const char* data, int len);
  // Notice reports; false for a type that is none.
  bool noticeReport(int type, const char* data, int len);

  bool m_bWireless = false;
  bool m_bAlarmInput = true;
  bool m_bPirAltModel = false;
  bool m_bFirstAllStatus = false;
  std::vector<ChnStatusInfo> m_chnStatus;  // index = channel; extended, never shrunk
  QJsonObject m_devInfo;
  int m_uiType = 3;
  int m_devType = 0;
  int m_vendorType = 0;
  QMap<QPair<int, int>, DevAlarmInfo> m_alarmMap;
  QTimer m_alarmTimer;
  std::shared_ptr<const QVAlarmClock> m_clock;
};
