/*
 * Moves the switches and intelligent kinds of one channel between this form and the channel's
 * rows. load() and store() go through the same tabs, hasSwitch() and linkFormField(), so both
 * touch the same fields. The motion row decides whether a channel can be handled at all.
 */
#include "alarm/linkpage/QVLinkageForm.h"

#include "alarm/config/QVChannelAlarmConfig.h"
#include "alarm/config/qvChannelAlarm.h"

namespace {

// The order in which the rows are stored (motion first).
constexpr QVLinkageForm::Tab kLinkFormStoreOrder[] = {QVLinkageForm::Motion, QVLinkageForm::Io,
                                                      QVLinkageForm::VideoLoss, QVLinkageForm::Pir,
                                                      QVLinkageForm::Intelligent};

// Returns a reference into the row, so one mapping serves both reading and writing. Sound falls
// under the default.
bool& linkFormField(QVChannelAlarmConfig& row, QVLinkageForm::Switch which) {
  switch (which) {
    case QVLinkageForm::Capture: return row.TriggerCapture;
    case QVLinkageForm::Record: return row.TriggerRecord;
    case QVLinkageForm::Popup: return row.TriggerPopup;
    default: return row.TriggerSound;
  }
}

}  // namespace

ALARM_TYPE QVLinkageForm::typeOf(Tab tab) {
  switch (tab) {
    case Motion: return ALARM_MOTION;
    case Io: return ALARM_IO;
    case VideoLoss: return ALARM_VIDEO_LOSS;
    case Pir: return ALARM_PIR;
    default: return ALARM_INTELLIGENT;
  }
}

void QVLinkageForm::clear() { *this = QVLinkageForm(); }

bool QVLinkageForm::load(quint64 channelId) {
  // Tested before any member changes, so a failed load leaves the form as it was.
  if (!qvChannelAlarm::row(channelId, ALARM_MOTION)) return false;
  for (Tab tab : kLinkFormStoreOrder) {
    QVChannelAlarmConfig* row = qvChannelAlarm::row(channelId, typeOf(tab));
    m_present[size_t(tab)] = row != nullptr;
    if (!row) continue;
    for (int s = 0; s < SwitchCount; ++s)
      if (hasSwitch(tab, Switch(s))) m_switches[size_t(tab)][size_t(s)] = linkFormField(*row, Switch(s));
    if (tab == Intelligent) m_bits = row->IntelligentBit;
  }
  return true;
}

bool QVLinkageForm::store(quint64 channelId) const {
  if (!qvChannelAlarm::row(channelId, ALARM_MOTION)) return false;
  for (Tab tab : kLinkFormStoreOrder) {
    QVChannelAlarmConfig* row = qvChannelAlarm::row(channelId, typeOf(tab));
    // The map decides here, not the presence noted by load(): a row added since then receives the
    // form's values.
    if (!row) continue;
    for (int s = 0; s < SwitchCount; ++s) {
      // For the video-loss tab this skips 0, 1 and 2 and lets only 3 (Sound) through, so the row's
      // other switches stay untouched.
      if (!hasSwitch(tab, Switch(s))) continue;
      bool& field = linkFormField(*row, Switch(s));
      const bool wanted = m_switches[size_t(tab)][size_t(s)];
      // Compared before the write, which would hide the difference. The mark is only ever raised:
      // a row with unchanged values keeps a mark it already had.
      if (field != wanted) row->m_modified = true;
      field = wanted;
    }
    if (tab == Intelligent && row->IntelligentBit != m_bits) {
      row->IntelligentBit = m_bits;
      row->m_modified = true;
    }
  }
  return true;
}
