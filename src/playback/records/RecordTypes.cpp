/*
 * Maps a record type to its time-line colour and its label by switching on the whole value. label
 * asks labelTextId first and turns to literalLabel when the id is 0, so a new labelled type needs
 * an entry in one of the two. fillColor takes the swap flag as an argument; getRecordFileFillColor
 * is where the settings are read.
 */
#include "playback/records/RecordTypes.h"

#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"

namespace RecordTypes {

QColor fillColor(quint64 type, bool swapped) {
  constexpr QRgb kRed = 0xFFFF0000;
  constexpr QRgb kBlue = 0xFF0081C7;
  constexpr QRgb kAnalytic = 0xFF0066B2;
  // Alarm and motion together (0x6) match no case and get the default, the same green as kNormal
  // and kManual.
  switch (type) {
    case kAll: return QColor::fromRgba(0xFF10AA10);
    case kNormal: return QColor::fromRgba(0xFF00FF00);
    case kAlarm: return QColor::fromRgba(swapped ? kBlue : kRed);
    case kMotion: return QColor::fromRgba(0xFFFFFF00);
    case kIO: return QColor::fromRgba(swapped ? kRed : kBlue);
    case kPea:
    case kAvd:
    case kOsc:
    case kAnalyticAll: return QColor::fromRgba(kAnalytic);
    case kSmart: return QColor::fromRgba(0xFF32A0E1);
    case kSensor: return QColor::fromRgba(0xFFB10000);
    case kPir: return QColor::fromRgba(0xFF9E33FF);
    case kManual: return QColor::fromRgba(0xFF00FF00);
    case kType80000: return QColor::fromRgba(0xFF0606FB);
    case kAllBut31: return QColor::fromRgba(0xFFFF7800);
    default: return QColor::fromRgba(kDefaultColour);
  }
}

int labelTextId(quint64 type) {
  switch (type) {
    case kAll: return 14;
    case kNormal: return 159;
    case kAlarm: return 1;
    case kMotion: return 146;
    case kIO: return 114;
    case kSmart: return 110;
    case kSensor: return 233;
    case kPir: return 189;
    case kManual: return 133;
    default: return 0;
  }
}

QString literalLabel(quint64 type) {
  switch (type) {
    case kPea: return QStringLiteral("In-PEA");
    case kAvd: return QStringLiteral("In-AVD");
    case kOsc: return QStringLiteral("In-OSC");
    case kAnalyticAll: return QStringLiteral("In-ALL");
    default: return QString();
  }
}

QString label(quint64 type) {
  const int id = labelTextId(type);
  // kType80000 and kAllBut31 appear in neither switch, so their label is empty.
  return id ? coreText(id) : literalLabel(type);
}

}  // namespace RecordTypes

QColor getRecordFileFillColor(quint64 type) {
  // Without a settings object the colours stay unswapped: alarm red, I/O blue.
  const QVAppSettings* settings = QVAppSettings::instance();
  return RecordTypes::fillColor(type, settings != nullptr && settings->colourSwapEdition());
}
