/*
 * Turns a device answer into the light and siren block and the block back into the text of a set.
 * read() fills the fields, the setters change them as controls move, and setText() writes out
 * whatever the fields then hold. The setters for the light and the siren also leave their mark in
 * operBtn, so the set names the control worked last.
 */
#include "previewextras/picture/PictureLightBlock.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// A missing key or a value that is no whole number counts as 0, and the low byte is kept, so 300
// becomes 44.
int lightByte(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toInt() & 0xFF; }
}  // namespace

bool PictureLightBlock::read(const QByteArray& answer) {
  // The reset below would wipe the operator's last control, which no answer carries, so it is held
  // over the reset.
  const int oper = operBtn;
  *this = PictureLightBlock();
  operBtn = oper;
  const QJsonDocument doc = QJsonDocument::fromJson(answer);
  if (!doc.isObject() || doc.object().isEmpty()) return false;
  const QJsonObject o = doc.object();
  chn = o.value(QLatin1String("chn")).toInt();
  intCrossSwitch = o.value(QLatin1String("IntCrossSwitch")).toInt();
  previewAudioEnable = lightByte(o, "PreviewAudioEnable");
  floodLightMode = lightByte(o, "FloodLightMode");
  floodLightValue = lightByte(o, "FloodLightValue");
  audioAlarmSwitch = lightByte(o, "AudioAlarmSwitch");
  flashLight = lightByte(o, "FlashLight");
  lineOutVolume = lightByte(o, "LineOutVolume");
  flashFrequency = lightByte(o, "FlashFrequency");
  return true;
}

QByteArray PictureLightBlock::setText() const {
  const QJsonObject o{{"chn", chn},
                      {"OperBtn", operBtn},
                      {"IntCrossSwitch", intCrossSwitch},
                      {"PreviewAudioEnable", previewAudioEnable},
                      {"FloodLightMode", floodLightMode},
                      {"FloodLightValue", floodLightValue},
                      {"AudioAlarmSwitch", audioAlarmSwitch},
                      {"FlashLight", flashLight},
                      {"LineOutVolume", lineOutVolume},
                      {"FlashFrequency", flashFrequency}};
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void PictureLightBlock::setLightSwitch(int entry) {
  // A box without a selection gives -1, which is taken as entry 0.
  floodLightMode = entry < 0 ? 0 : entry;
  operBtn = kOperLight;
}

void PictureLightBlock::setLightLevel(int v) {
  // Level 40 gives mode 1 and value 40; level 0 switches the mode to 0 as well.
  floodLightMode = v != 0 ? 1 : 0;
  floodLightValue = v;
  operBtn = kOperLight;
}

void PictureLightBlock::setSirenSwitch(int entry) {
  audioAlarmSwitch = entry < 0 ? 0 : entry;
  operBtn = kOperSiren;
}

void PictureLightBlock::setSirenLevel(int v) {
  audioAlarmSwitch = v != 0 ? 1 : 0;
  lineOutVolume = v;
  operBtn = kOperSiren;
}

void PictureLightBlock::setBoxes(int modeEntry, int levelEntry, int strobeEntry) {
  // Neither operBtn nor floodLightMode changes here, so both go out as they last stood.
  flashLight = modeEntry < 0 ? 0 : modeEntry;
  flashFrequency = strobeEntry < 0 ? 0 : strobeEntry;
  floodLightValue = levelOfEntry(levelEntry);
}

int PictureLightBlock::levelEntry(int level) {
  if (level < 34 || level > 100) return 0;
  return level <= 66 ? 1 : 2;
}

int PictureLightBlock::levelOfEntry(int entry) {
  switch (entry) {
    case 0:
      return 40;
    case 1:
      return 70;
    case 2:
      return 90;
    default:
      // Entry -1, a box showing none, ends here as level 10.
      return 10;
  }
}
