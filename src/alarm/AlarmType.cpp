/*
 * Maps an alarm type to its folded type, its linkage bit and its display texts through plain
 * switches that keep no state of their own. The folding rests on the bit lookup, so the set of
 * intelligent kinds is decided in one place for both. Texts are fetched by number on each call,
 * and a type without a text gives an empty string.
 */
#include "alarm/AlarmType.h"

#include "core/services/QVTextSource.h"

namespace qvAlarmType {

// ALARM_INTEL_LINE (6) has bit 1 and becomes ALARM_INTELLIGENT (4); ALARM_MOTION has -1 and stays
// 0. The folded value itself has no bit, so folding twice changes nothing.
ALARM_TYPE folded(ALARM_TYPE type) {
  return intelligentBit(type) >= 0 ? ALARM_INTELLIGENT : type;
}

// The bits can't be computed from the enum values, which have a gap: 5 to 7 give 0 to 2, but 10 to
// 12 give 3 to 5.
int intelligentBit(ALARM_TYPE type) {
  switch (type) {
    case ALARM_INTEL_AREA: return 0;
    case ALARM_INTEL_LINE: return 1;
    case ALARM_INTEL_OBJECT: return 2;
    case ALARM_INTEL_248: return 3;
    case ALARM_INTEL_249: return 4;
    case ALARM_INTEL_CROSS: return 5;
    default: return -1;
  }
}

QString kindText(ALARM_TYPE type) {
  switch (type) {
    case ALARM_MOTION: return coreText(148);
    case ALARM_IO: return coreText(105);
    case ALARM_VIDEO_LOSS: return coreText(308);
    case ALARM_HDD: return coreText(102);
    case ALARM_INTELLIGENT:
    case ALARM_INTEL_AREA:
    case ALARM_INTEL_LINE:
    case ALARM_INTEL_OBJECT:
    case ALARM_INTEL_248:
    case ALARM_INTEL_249:
    case ALARM_INTEL_CROSS: return coreText(111);
    case ALARM_PIR: return coreText(190);
    case ALARM_RESERVED: return coreText(309);
    case ALARM_DEVICE_259: return coreText(296);
    case ALARM_SOUND: return coreText(257);
  }
  // Reached only by a value outside the enum, such as 15, since the switch names every enumerator
  // and has no default.
  return QString();
}

QString startText(ALARM_TYPE type) {
  switch (type) {
    case ALARM_MOTION: return coreText(147);
    case ALARM_IO: return coreText(115);
    case ALARM_VIDEO_LOSS: return coreText(308);
    case ALARM_INTEL_AREA: return coreText(188);
    case ALARM_INTEL_LINE: return coreText(122);
    case ALARM_INTEL_OBJECT: return coreText(252);
    case ALARM_PIR: return coreText(192);
    case ALARM_INTEL_248: return coreText(181);
    case ALARM_INTEL_249: return coreText(85);
    case ALARM_INTEL_CROSS: return coreText(35);
    case ALARM_DEVICE_259: return coreText(298);
    case ALARM_SOUND: return coreText(259);
    default: return QString();
  }
}

QString endText(ALARM_TYPE type) {
  switch (type) {
    case ALARM_MOTION: return coreText(149);
    case ALARM_IO: return coreText(116);
    case ALARM_VIDEO_LOSS: return coreText(310);
    case ALARM_INTEL_AREA: return coreText(187);
    case ALARM_INTEL_LINE: return coreText(121);
    case ALARM_INTEL_OBJECT: return coreText(251);
    case ALARM_PIR: return coreText(191);
    case ALARM_INTEL_248: return coreText(180);
    case ALARM_INTEL_249: return coreText(84);
    case ALARM_INTEL_CROSS: return coreText(34);
    case ALARM_DEVICE_259: return coreText(297);
    case ALARM_SOUND: return coreText(258);
    default: return QString();
  }
}

// Needs the unfolded type: ALARM_INTELLIGENT gives an empty string here.
QString ipCameraText(ALARM_TYPE type) {
  switch (type) {
    case ALARM_INTEL_AREA: return coreText(186);
    case ALARM_INTEL_LINE: return coreText(120);
    case ALARM_INTEL_OBJECT: return coreText(250);
    case ALARM_INTEL_248: return coreText(179);
    case ALARM_INTEL_249: return coreText(83);
    case ALARM_INTEL_CROSS: return coreText(33);
    default: return QString();
  }
}

}  // namespace qvAlarmType
