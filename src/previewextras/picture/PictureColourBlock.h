// The colour page's copy of a channel's colour block (device page 508): the
// four values it shows, read from the device's answer, the range of its
// controls by the kind of device, and the text of a colour set.
#pragma once

#include <QByteArray>
#include <QJsonObject>

struct PictureColourBlock {
  // The change keys the device reads to know which value moved.
  static constexpr int kKeyBrightness = 1;
  static constexpr int kKeyContrast = 2;
  static constexpr int kKeySaturation = 3;
  static constexpr int kKeyChroma = 4;
  static constexpr int kKeyRestore = 6;
  // The controls' range before the first answer and where the rule below
  // leaves it.
  static constexpr int kStartMaximum = 99;

  int chroma = 0;
  int brightness = 0;
  int contrast = 0;
  int saturation = 0;

  // Reads a usable answer (a non-empty object); false leaves the block zero.
  // A value outside 0 to 255 is held at the nearer end, so a device's 300
  // shows as the controls' top rather than as its low byte (44).
  bool read(const QByteArray& answer);
  // The set's block text: the change key and the four values.
  QByteArray setText(int key) const;

  // The controls' maximum for a device of the vendor and UI type, given the
  // chroma just received; `current` where the rule leaves the range alone.
  static int maximum(int vendorType, int uiType, int chroma, int current);
  // A value as a control of that maximum shows it.
  static int shown(int value, int maximum);
};
