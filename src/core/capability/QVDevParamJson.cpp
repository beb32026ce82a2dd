// Reports of other vendors' back ends as named JSON texts: the channel
// online states and the alarms. Such devices repeat an alarm while it lasts
// and never send its end, so each alarm (channel and type) is remembered
// with the monotonic time of its last report and ended by the model once no
// report of it came for kAlarmExpiryMs.
#include <QDate>
#include <QTime>
#include <cstring>
#include <limits>
#include <vector>

#include "core/CoreLog.h"
#include "core/capability/QVDevParamWrap.h"
#include "wrapper/JsonText.h"

namespace {

// Maps a report name to the alarm type used in the signals and to the kind that updateAlarm hands
// to fillChAlaramStatus.
struct NamedAlarm {
  const char* name;
  int type;
  quint8 kind;
};
constexpr NamedAlarm kNamedAlarms[] = {
    {"MsgMotionAlarm", 191, 1},
    {"MsgIOAlarm", 192, 2},
    {"MsgVLossAlarm", 189, 0},
    {"MsgVideoHideAlarm", 207, 0},
};

const char* const kDeviceTimeFormat = "MM-dd-yyyy HH:mm:ss";

// A value outside the int range becomes -1, not the nearest limit: 3000000000 gives -1, while 191
// stays 191.
int ClampedInt(int64_t value) {
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(value);
}

DateTime ToDateTime(const QDateTime& time) {
  DateTime t;
  std::memset(&t, 0, sizeof t);
  // An invalid time, such as text not matching kDeviceTimeFormat, gives a record of zeros.
  if (!time.isValid()) return t;
  const QDate d = time.date();
  const QTime c = time.time();
  t.year = static_cast<uint16_t>(d.year());
  t.month = static_cast<uint8_t>(d.month());
  t.day = static_cast<uint8_t>(d.day());
  t.hour = static_cast<uint8_t>(c.hour());
  t.minute = static_cast<uint8_t>(c.minute());
  t.second = static_cast<uint8_t>(c.second());
  return t;
}

}  // namespace

void QVDevParamWrap::setChStatus(const char* json) {
  Json::Value root;
  if (qvwrapper::ParseJsonText(json, root) && root.isArray()) {
    // The array position is the channel index. The smaller size wins: 6 entries for 4 channels set
    // 4, and 2 entries leave the last two channels unchanged.
    const size_t count = qMin(static_cast<size_t>(root.size()), m_chnStatus.size());
    for (size_t i = 0; i < count; ++i)
      m_chnStatus[i].state = qvwrapper::JsonMemberBool(root[static_cast<Json::ArrayIndex>(i)], "online") ? 2 : -1;
  }
  // Sent even when the text could not be parsed; the states are then the previous ones.
  emit updateChState(-1, 0);
}

void QVDevParamWrap::devAlaramProcess(const QString& name, const char* json) {
  const NamedAlarm* alarm = nullptr;
  for (const NamedAlarm& a : kNamedAlarms)
    if (name == QLatin1String(a.name)) alarm = &a;
  if (!alarm) return;
  Json::Value root;
  if (!qvwrapper::ParseJsonText(json, root) || !root.isArray()) return;
  // Read once, so all alarms of one report share the same arrival time and expire together unless
  // reported again.
  const qint64 receivedMs = m_clock->monotonicMs();
  for (const Json::Value& element : root) {
    const std::string timeText = qvwrapper::JsonMemberText(element, "AlarmTime");
    DevAlarmInfo info;
    info.type = alarm->type;
    info.kind = alarm->kind;
    info.status = ClampedInt(qvwrapper::JsonMemberInt(element, "Status"));
    info.time = QDateTime::fromString(QString::fromStdString(timeText), QLatin1String(kDeviceTimeFormat));
    info.receivedMs = receivedMs;
    const int ch = ClampedInt(qvwrapper::JsonMemberInt(element, "Channel"));
    const QPair<int, int> key(ch, info.type);
    // Must be asked before the insert. A repeated report still replaces the entry and so renews
    // its arrival time, but only the first one is announced.
    const bool starts = !m_alarmMap.contains(key);
    m_alarmMap.insert(key, info);
    if (starts) {
      qCDebug(lcDevParam) << "000onvif time:" << timeText.c_str();
      updateAlarm(ch, info);
    }
  }
}

void QVDevParamWrap::updateAlarm(int ch, const DevAlarmInfo& info) {
  const DateTime t = ToDateTime(info.time);
  // Widened with its sign: channel -1 becomes 18446744073709551615, the largest quint64, and not
  // 4294967295.
  const quint64 channel = static_cast<quint64>(static_cast<qint64>(ch));
  emit updatePreviewAlarmPic(channel, info.type, info.status, t);
  // The preview signal above goes out regardless; this one depends on fillChAlaramStatus accepting
  // the state.
  if (fillChAlaramStatus(info.type, static_cast<char>(info.status & 0xFF), ch, info.kind))
    emit updateChAlaram(channel, info.type, info.status, t);
}

// Ends alarms whose last report is at least kAlarmExpiryMs old. Age is measured on the monotonic
// clock, so changing the system time neither ends alarms early nor prolongs them; the wall clock
// supplies just the end time shown.
void QVDevParamWrap::expireAlarms() {
  if (m_alarmMap.isEmpty()) return;
  const qint64 nowMs = m_clock->monotonicMs();
  // Taken out first, so that receivers of the announcements may report anew.
  std::vector<QPair<int, DevAlarmInfo>> ended;
  for (auto it = m_alarmMap.begin(); it != m_alarmMap.end();) {
    if (nowMs - it->receivedMs < kAlarmExpiryMs) {
      ++it;
      continue;
    }
    ended.push_back({it.key().first, it.value()});
    it = m_alarmMap.erase(it);
  }
  if (ended.empty()) return;
  const QDateTime now = m_clock->now();
  qCDebug(lcDevParam) << "111onvif time:" << now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  for (auto& entry : ended) {
    // The end keeps the type and kind of the start, so it addresses the same alarm, with status 0
    // and the current time in place of the device's.
    DevAlarmInfo end = entry.second;
    end.status = 0;
    end.time = now;
    updateAlarm(entry.first, end);
  }
}
