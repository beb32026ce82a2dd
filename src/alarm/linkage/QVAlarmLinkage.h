// What a new alarm sets off on its channel, by the channel's linkage row: a
// snapshot the device takes (run on the device command executor, so a slow
// or deleted device never blocks or crashes the interface), a recording of
// the channel's live stream into a local file, its live picture in the
// alarm video pop-up, and the alarm sound. Recordings and pop-ups end
// kHoldMs after the channel's last linked start. Everything is looked up
// by id when it is used: a job never holds a channel, device or alarm that
// may be deleted meanwhile. Interface thread only.
#pragma once

#include <QHash>
#include <map>
#include <QObject>
#include <memory>

#include "alarm/linkage/QVAlarmChannelState.h"
#include "alarm/list/QVAlarmLinkageActions.h"

class DeviceIteminfo;
class QVAlarmSound;
class qvChannelData;

class QVAlarmLinkage : public QObject, public QVAlarmLinkageActions {
  Q_OBJECT

 public:
  static constexpr int kHoldMs = 30005;

  explicit QVAlarmLinkage(QObject* parent = nullptr);
  ~QVAlarmLinkage() override;

  void capture(const QVAlarmActionRequest& request) override;
  QString record(const QVAlarmActionRequest& request) override;
  void popup(const QVAlarmActionRequest& request) override;
  void playSound(ALARM_TYPE foldedType) override;
  void stopChannel(quint64 channelId) override;

  // For tests and diagnostics.
  bool hasState(quint64 channelId) const { return m_states.count(channelId) != 0; }
  QString recordPath(quint64 channelId) const;
  bool isRecording(quint64 channelId) const;
  bool isPopupRunning(quint64 channelId) const;
  int pendingCaptures() const { return m_captures.size(); }

  // The pop-up's tool tip of an alarm of the (unfolded) type at a time.
  static QString alarmToolTip(ALARM_TYPE type, const QDateTime& time);

 signals:
  // A snapshot job ended (path empty: it failed).
  void captureDone(quint64 alarmId, const QString& path);

 protected:
  void customEvent(QEvent* event) override;

 private:
  struct Target {
    DeviceIteminfo* device = nullptr;
    qvChannelData* channel = nullptr;
  };
  static Target targetOf(const QVAlarmActionRequest& request);
  QVAlarmChannelState& stateOf(quint64 channelId);
  QVAlarmChannelState* existing(quint64 channelId) const;
  bool openStream(QVAlarmChannelState& state, const Target& target, const QVAlarmActionRequest& request);
  QString startRecording(QVAlarmChannelState& state, const Target& target);
  void endRecording(quint64 channelId);
  void endPopup(quint64 channelId);
  void finishCapture(int tag, int result);

  struct PendingCapture {
    quint64 alarmId = 0;
    QString path;
  };
  std::map<quint64, std::unique_ptr<QVAlarmChannelState>> m_states;
  QHash<int, PendingCapture> m_captures;
  int m_nextTag = 1;
  std::unique_ptr<QVAlarmSound> m_sound;
};
