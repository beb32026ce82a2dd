/*
 * Turns one device log entry into the texts of its table row. describe() chooses by main type and,
 * for intelligent entries, by kind and form; the helpers turn codes into string ids, which the
 * caller's lookup turns into text. An empty type text means that the entry is not listed.
 */
#include "alarm/log/devicelog/QVDeviceLogText.h"

namespace {

constexpr qint64 kDeviceLogAlarm = 2;
constexpr qint64 kDeviceLogIntelligent = 7;
constexpr qint64 kFaceEntry = 0;
constexpr qint64 kBehaviourEntry = 1;

// The texts of main types 0 to 6.
constexpr int kMainTypeTexts[] = {474, 475, 472, 476, 477, 478, 479};
constexpr int kFaceText = 1008;
constexpr int kBehaviourText = 1005;
constexpr int kStrangerText = 1009;
constexpr int kBehaviourOneText = 1006;
constexpr int kBehaviourOtherText = 1007;

// Entries count channels from 0, the page from 1: channel 0 gives "CH1".
QString channelText(qint64 channel) { return QStringLiteral("CH%1").arg(channel + 1); }

QString operationText(qint64 operation, const QVDeviceLogText::Lookup& text) {
  // Tested at 64 bits, before the cast to int could cut a large code. Code 5 asks for id 362, the
  // last code, 112, for id 469.
  if (operation < 0 || operation > QVDeviceLogText::kLastOperationCode) return QString();
  return text(QVDeviceLogText::kFirstOperationText + static_cast<int>(operation));
}

QString faceDetails(const QVDeviceLogEntry& e, const QVDeviceLogText::Lookup& text) {
  if (e.stranger != 0) return text(kStrangerText);
  // Both names go into one arg() call, so a "%2" inside a face name is not taken for a
  // placeholder.
  if (e.hasGroupName) return QStringLiteral("%1 [%2]").arg(e.faceName, e.groupName);
  return e.faceName;
}

}  // namespace

QString QVDeviceLogText::mainTypeText(qint64 mainType, const Lookup& text) {
  if (mainType < 0 || mainType >= qint64(sizeof kMainTypeTexts / sizeof kMainTypeTexts[0])) return QString();
  return text(kMainTypeTexts[mainType]);
}

bool QVDeviceLogText::describe(const QVDeviceLogEntry& e, const Lookup& text, QVDeviceLogText& out) {
  // Clears what an earlier entry left, as the branches below do not set every text.
  out = QVDeviceLogText();
  out.happenTime = e.time;
  if (e.mainType == kDeviceLogIntelligent) {
    if (e.intelligentType == kFaceEntry)
      out.typeText = text(kFaceText);
    else if (e.intelligentType == kBehaviourEntry)
      out.typeText = text(kBehaviourText);
    out.channelName = channelText(e.channel);
    if (e.form == QVDeviceLogEntry::Form::LogPage) {
      out.contentText = operationText(e.operation, text);
    } else if (e.intelligentType == kFaceEntry) {
      out.contentText = faceDetails(e, text);
    } else if (e.intelligentType == kBehaviourEntry) {
      out.contentText = text(e.behaviourType == 1 ? kBehaviourOneText : kBehaviourOtherText);
    }
  } else {
    out.typeText = mainTypeText(e.mainType, text);
    if (e.mainType == kDeviceLogAlarm) out.channelName = channelText(e.channel);
    out.contentText = operationText(e.operation, text);
  }
  return !out.typeText.isEmpty();
}
