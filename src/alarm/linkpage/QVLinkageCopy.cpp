/*
 * Reads the source channel's rows once into local copies, then goes through the targets and writes
 * the chosen fields into their rows of the same type. A flag per type remembers whether the source
 * had that row, so a missing one is skipped for all targets instead of being copied as all off.
 */
#include "alarm/linkpage/QVLinkageCopy.h"

#include <QLoggingCategory>

#include "alarm/config/QVChannelAlarmConfig.h"
#include "alarm/config/qvChannelAlarm.h"

namespace {

Q_LOGGING_CATEGORY(lcLinkageCopy, "qv.alarm.linkpage")

// The target's row of the type; made (all off) when the map lacks it.
QVChannelAlarmConfig* linkCopyTargetRow(quint64 channelId, ALARM_TYPE type) {
  // After an insert the row is looked up again, because the caller has to write to the row in the
  // map and not to the temporary.
  if (QVChannelAlarmConfig* row = qvChannelAlarm::row(channelId, type)) return row;
  qCWarning(lcLinkageCopy) << "channel" << channelId << "had no linkage row of type" << int(type) << "- made one";
  qvChannelAlarm::addAlarmConfigs(QVChannelAlarmConfig(channelId, type));
  return qvChannelAlarm::row(channelId, type);
}

// Copies the four switches only; the target row keeps its own channel and type. The mark is set
// even when the values were already equal.
void linkCopyTriggers(const QVChannelAlarmConfig& from, QVChannelAlarmConfig& to) {
  to.TriggerCapture = from.TriggerCapture;
  to.TriggerRecord = from.TriggerRecord;
  to.TriggerPopup = from.TriggerPopup;
  to.TriggerSound = from.TriggerSound;
  to.m_modified = true;
}

}  // namespace

int QVLinkageCopy::copy(quint64 sourceId, const QList<QVLinkageTarget>& targets) {
  // Copies of the stored source rows: a source that is also a target is
  // read before it is written.
  auto sourceRow = [sourceId](ALARM_TYPE type, QVChannelAlarmConfig& out) {
    const QVChannelAlarmConfig* row = qvChannelAlarm::row(sourceId, type);
    if (row) out = *row;
    return row != nullptr;
  };
  QVChannelAlarmConfig intelligent, motion, input, videoLoss, pir;
  const bool hasIntelligent = sourceRow(ALARM_INTELLIGENT, intelligent);
  const bool hasMotion = sourceRow(ALARM_MOTION, motion);
  const bool hasInput = sourceRow(ALARM_IO, input);
  const bool hasVideoLoss = sourceRow(ALARM_VIDEO_LOSS, videoLoss);
  const bool hasPir = sourceRow(ALARM_PIR, pir);

  int written = 0;
  for (const QVLinkageTarget& target : targets) {
    if (hasIntelligent) {
      QVChannelAlarmConfig* row = linkCopyTargetRow(target.channelId, ALARM_INTELLIGENT);
      linkCopyTriggers(intelligent, *row);
      row->IntelligentBit = intelligent.IntelligentBit;
    }
    if (hasMotion) linkCopyTriggers(motion, *linkCopyTargetRow(target.channelId, ALARM_MOTION));
    // The support flag is tested before the row is requested, so a target without alarm inputs
    // doesn't get a row made for it either.
    if (hasInput && target.alarmInputs) linkCopyTriggers(input, *linkCopyTargetRow(target.channelId, ALARM_IO));
    if (hasVideoLoss) {
      QVChannelAlarmConfig* row = linkCopyTargetRow(target.channelId, ALARM_VIDEO_LOSS);
      // Only the sound is taken over; the target's other video-loss switches keep their values.
      row->TriggerSound = videoLoss.TriggerSound;
      row->m_modified = true;
    }
    if (hasPir && target.pir) linkCopyTriggers(pir, *linkCopyTargetRow(target.channelId, ALARM_PIR));
    // Counts targets, not rows: three list entries return 3 however many rows each received, and a
    // channel listed twice counts twice.
    ++written;
  }
  return written;
}
