// The light and siren page's copy of a channel's live-view control block
// (device page 715): what the answer gives, what the page's controls set,
// and the text of a light set. The keys are those of the device page:
// the siren's level travels as "LineOutVolume" and the strobe's step as
// "FlashFrequency"; keys the page does not know ("SirenValue", "SirenTime",
// "SirenSwitch", "StrobeFrequency") are never sent, so a set cannot be
// taken as clearing values the device never offered.
#pragma once

#include <QByteArray>

struct PictureLightBlock {
  // Which control the operator worked last.
  static constexpr int kOperSiren = 1;
  static constexpr int kOperLight = 2;
  static constexpr int kLightMaximum = 100;
  static constexpr int kSirenMaximum = 10;

  int chn = 0;
  int intCrossSwitch = 0;
  int previewAudioEnable = 0;
  int floodLightMode = 0;
  int floodLightValue = 0;
  int audioAlarmSwitch = 0;
  int flashLight = 0;
  int lineOutVolume = 0;   // the siren's level
  int flashFrequency = 0;  // the strobe's step
  int operBtn = 0;         // set by the page only, never read

  // Reads a usable answer (a non-empty object); false leaves the block zero.
  bool read(const QByteArray& answer);
  QByteArray setText() const;

  // The light switch box moved to entry `entry`.
  void setLightSwitch(int entry);
  // The light slider moved to v: the switch follows it (entry 1 for v > 0).
  void setLightLevel(int v);
  // The siren switch box moved to entry `entry`.
  void setSirenSwitch(int entry);
  // The siren slider moved to v: the siren sounds at a level above 0.
  void setSirenLevel(int v);
  // The recorder layout's three boxes (entry -1: the box shows none).
  void setBoxes(int modeEntry, int levelEntry, int strobeEntry);

  // The level box's entry for a light level, and the level of an entry.
  static int levelEntry(int level);
  static int levelOfEntry(int entry);
};
