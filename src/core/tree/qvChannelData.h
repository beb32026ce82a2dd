// The channel node of the group tree: one group channel (a TGroupChannel
// row) or one channel of the device-channel list. Besides its identity it
// carries the channel's live state as the client sees it: preview status,
// online flag, record state, active alarms and whether it sits on an e-map.
// Main thread only.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "core/tree/qvTreeNodes.h"

class DeviceIteminfo;

// The single-shot timer of a channel's video loss; tests replace it with a
// timer of their own clock (qvChannelData::setStateTimerMaker).
class QVStateTimer {
 public:
  virtual ~QVStateTimer() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};
// Makes a single-shot timer of ms milliseconds that calls onTimeout.
using QVStateTimerMaker = std::function<std::unique_ptr<QVStateTimer>(int ms, std::function<void()> onTimeout)>;

class qvChannelData : public qvItemData {
  Q_OBJECT

 public:
  // Preview status: what the channel's live view shows.
  enum PreviewStatus {
    Offline = 0,
    Online = 1,
    Playing = 2,
    OfflinePlaying = 3,
    Alarm = 4,
    AlarmPlaying = 5,
    Asleep = 6,
  };
  // Device reports handed to syncStatusWithDevice.
  enum DeviceEvent { DevLogin = 0, DevLogout = 1, ChOffline = 2, ChSleep = 3 };
  static constexpr int kStateTimerMs = 1000;

  explicit qvChannelData(QObject* parent = nullptr);
  ~qvChannelData() override;

  // The icon for a model role: 368 the e-map state, 367 the local-record
  // state, 360 the preview status, any other role online or offline.
  QIcon icon(int role) override;
  // White in the white-text edition, else no colour (the view's own).
  QString color() const override;
  QString itemName() const override { return m_name; }
  bool compare(const QRegExp& expression, qvTreeModelProxy::rexType matchType) const override;
  void copyData() {}

  // The channel's device: the device list's entry of its device ID, or in
  // device-login mode the one device; null when there is none.
  DeviceIteminfo* getDevice() const;
  // The name of the device list's device of its device ID; empty without.
  QString getDeviceName() const;

  // Set by the live view; update redraws the node in the tree.
  void setPreviewStatus(int status, bool update);
  // Applies a device report (DeviceEvent, or the device's connection state).
  void syncStatusWithDevice(int event);
  // Online flag (state 0) and the record state while online.
  void synChnAndRecordStatus(int state, int recordState);

  // Adds (duplicates kept) or removes the first occurrence of an alarm type.
  void updateAlarmList(int alarmType, bool add);
  void updateAlaramIcon(int) {}
  // Copies identity and texts from another node (local playback tree).
  void setLocalPbChannelData(qvItemData* other);

  bool isStateTimerActive() const { return m_stateTimer && m_stateTimer->isActive(); }
  // Test seam: the maker of the state timers of nodes made afterwards
  // (empty: Qt timers).
  static void setStateTimerMaker(QVStateTimerMaker maker);

  QIcon m_icon;
  int m_previewStatus = Offline;
  quint64 m_groupID = 0;
  quint64 m_deviceID = 0;
  quint64 m_no = 0;          // channel number on the device, from 0
  quint64 m_streamType = 0;  // 0 main, 1 sub, 2 mobile stream
  bool m_online = false;
  bool m_onMap = false;
  int m_recordState = 0;
  QList<int> m_alarms;
  int m_localRecordPlanCheck = 0;
  bool m_localRecordEnabled = false;
  qint32 m_reserve2 = 0;  // non-zero marks a dome camera

 signals:
  void updateListItemIcon(int chNo);
  // true: the video is lost; false: it is back.
  void videoState(bool lost);

 public slots:
  void OnAlarmTimeOut() {}
  void OnSimpleTimeOut() {}

 private:
  void onStateTimeout();
  static bool deviceLoginMode();

  std::unique_ptr<QVStateTimer> m_stateTimer;
};
