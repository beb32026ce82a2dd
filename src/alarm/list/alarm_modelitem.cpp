/*
 * Turns one raw alarm into a row of the alarm list. eventOf finds the channel and the times, the
 * constructor copies names, ids and texts out of them, and data answers each cell by column and
 * role. The snapshot cell starts as pending and changes once setCaptureResult has been called.
 */
#include "alarm/list/alarm_modelitem.h"

#include <QColor>
#include <QFileInfo>

#include "alarm/list/QVAlarmTimes.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "settings/QVSessionState.h"

namespace {

constexpr int kCapturePendingText = 152;
constexpr int kCaptureFailedText = 1229;
constexpr int kNoRecordText = 153;

bool itemAccountMode() { return QVSessionState::loginType() == QVSessionState::kAccountLogin; }

// Shows only the file name, in blue; the directory part of the path is left out.
QVariant fileCell(const QString& path, int role) {
  if (role == Qt::ForegroundRole) return QColor(Qt::blue);
  if (role == Qt::DisplayRole) return QFileInfo(path).fileName();
  return QVariant();
}

}  // namespace

QVAlarmEvent alarm_modelitem::eventOf(DeviceIteminfo* device, const AlarmCache& alarm, QVAlarmTimes* times) {
  QVAlarmEvent event;
  event.device = device;
  event.alarm = alarm;
  // An ALARM_HDD alarm belongs to the device as a whole, so no channel is looked up and the
  // constructor does not require one.
  if (alarm.type != ALARM_HDD) event.channel = Channel(device, alarm.channel);
  event.time = times ? times->of(alarm.time) : QVAlarmTimes::convert(alarm.time);
  return event;
}

alarm_modelitem::alarm_modelitem(DeviceIteminfo* device, const AlarmCache& alarm, quint64 id, QVAlarmTimes* times)
    : alarm_modelitem(eventOf(device, alarm, times), id) {}

alarm_modelitem::alarm_modelitem(const QVAlarmEvent& event, quint64 id) : m_id(id), m_type(event.alarm.type) {
  DeviceIteminfo* device = event.device;
  if (device) {
    m_devName = device->m_name;
    m_deviceId = device->m_ID;
  }
  m_channelNumber = event.alarm.channel;
  if (m_type != ALARM_HDD) {
    const qvChannelData* channel = event.channel;
    if (!channel) {
      // The id, type and device fields are set by now, but the time and texts stay unfilled, so
      // m_valid has to be checked before the item is used as a row.
      m_valid = false;
      return;
    }
    m_chName = channel->itemName();
    m_channelId = channel->m_ID;
    m_streamType = channel->m_streamType;
  }
  m_time = event.time.local;
  m_timeText = event.time.text;
  fillTexts(event.alarm.status, device && device->isIPCDevice());
}

void alarm_modelitem::fillTexts(int status, bool ipCamera) {
  // These types get no text here and do not count as started.
  if (m_type == ALARM_HDD || m_type == ALARM_INTELLIGENT || m_type == ALARM_RESERVED || m_type > ALARM_SOUND ||
      m_type < ALARM_MOTION)
    return;
  // For an IP camera an intelligent alarm counts as started whatever its status, so even status 0
  // gets the camera text and not the end text.
  if (qvAlarmType::intelligentBit(m_type) >= 0 && ipCamera) {
    m_alarmText = qvAlarmType::ipCameraText(m_type);
    m_started = true;
    return;
  }
  // A status other than 0 or 1 leaves the text empty.
  if (status == 1) {
    m_alarmText = qvAlarmType::startText(m_type);
    m_started = true;
  } else if (status == 0) {
    m_alarmText = qvAlarmType::endText(m_type);
  }
}

// Finds the device's channel by number, asking the device itself or, with an account login, the
// group tree. Null when there is no device or no match.
qvChannelData* alarm_modelitem::Channel(DeviceIteminfo* device, quint64 channelNumber) {
  if (!device) return nullptr;
  QList<qvChannelData*> candidates;
  const int number = static_cast<int>(channelNumber);
  if (!itemAccountMode()) {
    device->getChsForDev(candidates, number);
  } else if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) {
    tree->getChsForDev(device->m_ID, candidates, number);
  }
  qvChannelData* lowest = nullptr;
  for (qvChannelData* channel : candidates) {
    // Candidates are checked again for device and number. Of several matches the smallest ID wins,
    // so IDs 12 and 7 give 7 in whatever order they come.
    if (channel->m_deviceID != device->m_ID || channel->m_no != channelNumber) continue;
    if (!lowest || channel->m_ID < lowest->m_ID) lowest = channel;
  }
  return lowest;
}

// The number of columns follows the login type at the time of the call.
int alarm_modelitem::columnCount() { return itemAccountMode() ? kAccountColumns : kDeviceColumns; }

QString alarm_modelitem::headerText(int column) {
  switch (column) {
    case 0: return coreText(11);   // time
    case 1: return coreText(10);   // device and channel
    case 2: return coreText(12);   // kind
    case 3: return coreText(108);  // the alarm's text
    case kCaptureColumn: return coreText(2);
    case kRecordColumn: return coreText(6);
    default: return QString();
  }
}

ALARM_TYPE alarm_modelitem::alarmType() const { return qvAlarmType::folded(m_type); }

QVariant alarm_modelitem::data(int column, int role) const {
  switch (column) {
    case 0:
      // Lets a view read the alarm's id from the first column, where the displayed text is only
      // the time.
      if (role == kAlarmIdRole) return QVariant::fromValue(m_id);
      return role == Qt::DisplayRole ? QVariant(m_timeText) : QVariant();
    case 1:
      if (role != Qt::DisplayRole) return QVariant();
      return m_type == ALARM_HDD ? m_devName : m_devName + QLatin1Char(' ') + m_chName;
    case 2:
      return role == Qt::DisplayRole ? QVariant(qvAlarmType::kindText(m_type)) : QVariant();
    case 3:
      return role == Qt::DisplayRole ? QVariant(m_alarmText) : QVariant();
    case kCaptureColumn:
      // Three states: pending until a result arrives, failed when the result is an empty path,
      // otherwise the file name.
      if (!m_captureDone) return role == Qt::DisplayRole ? QVariant(coreText(kCapturePendingText)) : QVariant();
      if (m_capturePath.isEmpty()) return role == Qt::DisplayRole ? QVariant(coreText(kCaptureFailedText)) : QVariant();
      return fileCell(m_capturePath, role);
    case kRecordColumn:
      if (m_recordPath.isEmpty()) return role == Qt::DisplayRole ? QVariant(coreText(kNoRecordText)) : QVariant();
      return fileCell(m_recordPath, role);
    default:
      return QVariant();
  }
}

void alarm_modelitem::setCaptureResult(const QString& path) {
  // This flag tells a failed snapshot from one still awaited, since the path is empty in both
  // cases.
  m_captureDone = true;
  m_capturePath = path;
}
