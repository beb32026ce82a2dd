// The alarm list: every alarm received since the start (or the last
// clearing), as the alarm distributor hands them over. Each alarm becomes
// an item; a shown one (its folded type passes the filter) goes on top of
// the alarm table, raises the urgent pop-up when it is an alarm input and
// schedules the alarm sound; every one sets off its channel's linkage and is
// told to the e-map.
//
// Bounds: the table holds at most kMaxRows rows and the list at most
// kMaxItems items (the newest; alarms the filter hides are kept so that
// showing their type again lists them, but not without end). Items are
// named by ids wherever they leave the list (the table's id role, the
// linkage's requests, the snapshot's result, the e-map signal), so nothing
// refers to an item once it is gone. Interface thread only.
#pragma once

#include <QHash>
#include <QObject>
#include <QVector>
#include <deque>
#include <memory>
#include <vector>

#include "alarm/list/QVAlarmTimes.h"
#include "alarm/types/AlarmCache.h"
#include "alarm/types/QVAlarmEvent.h"

class DeviceIteminfo;
class QAbstractItemModel;
class QVOneShotTimer;
class QVAlarmRowModel;
class QVChannelAlarmConfig;
class alarm_modelitem;
class qvChannelData;

class alarm_tablemodel : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxRows = 500;
  static constexpr int kMaxItems = 5000;
  static constexpr int kSoundDelayMs = 1000;

  explicit alarm_tablemodel(QObject* parent = nullptr);
  ~alarm_tablemodel() override;

  // The list the service registry made, or null.
  static alarm_tablemodel* getATModel();
  // From any thread: the snapshot of an alarm arrived (empty: it failed);
  // the list takes it on the interface thread, and drops it when the alarm
  // is gone.
  static void postCaptureResult(quint64 alarmId, const QString& path);

  // The alarm table the alarm panel shows.
  QAbstractItemModel* itemModel() const;

  // Around one drain's alarms: their rows go on top in one insertion at the
  // end, and alarms of the same device time share one conversion of it.
  // Without them each alarm is inserted on its own.
  void beginAlarmBatch();
  void endAlarmBatch();
  // One alarm of the device.
  void addAlarm(DeviceIteminfo* device, const AlarmCache& alarm);
  void addAlarm(const QVAlarmEvent& event);
  // A drain's alarms, oldest first, as one batch: the newest ends on top.
  void addAlarms(const QVector<QVAlarmEvent>& batch);

  // The kinds the filter shows (the panel passes motion, video loss, alarm
  // input and PIR as ticked); every other kind is always shown. The table
  // is built anew.
  void setShowAlarmType(const QVector<ALARM_TYPE>& types);
  const QVector<ALARM_TYPE>& showAlarmTypes() const { return m_showTypes; }
  // The table anew from the kept items: the newest shown ones, at most
  // kMaxRows.
  void refresh();
  void RefreshTable();
  // Empties the table and the list; the linkage running on channels goes on.
  void clearList();

  // A device or a group channel is about to be deleted: the linkage on its
  // channels ends.
  void processDelRealDev(DeviceIteminfo* device);
  void processDelGroupChannel(qvChannelData* channel);

  // The snapshot of an alarm arrived: its row's cell shows it.
  void setCaptureResult(quint64 alarmId, const QString& path);

  // The kept item of an id, or null.
  const alarm_modelitem* item(quint64 id) const;
  // The snapshot path of an alarm to open, its backslashes made slashes in
  // the kept item too; empty when the alarm is gone or has no snapshot.
  QString openableCapturePath(quint64 id);
  int itemCount() const { return static_cast<int>(m_items.size()); }
  bool isSoundPending() const;

 signals:
  // Every listed alarm, shown or not, with its channel's TGroupChannel ID.
  void sendAlarmInfoForEmap(quint64 alarmId, quint64 channelId);
  void clearAllAlarmForEmap();
  void SetTableColumnWidth();

 private slots:
  // The pending alarm sound is due.
  void delayalarm();

 private:
  bool isShown(ALARM_TYPE folded) const;
  // Sets off the linkage its channel's row asks for; tells whether the
  // alarm takes part in linkage and which row it found.
  bool runLinkage(alarm_modelitem& alarm, const QVChannelAlarmConfig*& row);
  void scheduleSound(const alarm_modelitem& alarm, bool takesPart, const QVChannelAlarmConfig* row);
  void raiseUrgent(const alarm_modelitem& alarm);
  void flushNewRows();
  void trimItems();

  QVAlarmRowModel* m_itemModel;
  std::deque<std::unique_ptr<alarm_modelitem>> m_items;  // oldest first
  QHash<quint64, alarm_modelitem*> m_byId;
  QVector<ALARM_TYPE> m_showTypes;
  std::vector<const alarm_modelitem*> m_newRows;  // of the batch, oldest first
  int m_batchDepth = 0;
  QVAlarmTimes m_times;  // the batch's time conversions
  quint64 m_nextId = 1;
  std::unique_ptr<QVOneShotTimer> m_soundTimer;
  ALARM_TYPE m_soundType = ALARM_MOTION;  // folded type of the pending sound
  bool m_soundFlag = false;
};
