/*
 * Reads four picture settings from a JSON answer, writes them back as a JSON request and works out
 * the range in which a value is displayed.
 */
#include "previewextras/picture/PictureColourBlock.h"

#include <QJsonDocument>
#include <algorithm>

namespace {
// A missing or non-numeric value counts as 0; 300 becomes 255 and -5 becomes 0.
int colourByte(const QJsonObject& o, const char* key) {
  return std::clamp(o.value(QLatin1String(key)).toInt(), 0, 255);
}
}  // namespace

bool PictureColourBlock::read(const QByteArray& answer) {
  *this = PictureColourBlock();
  const QJsonDocument doc = QJsonDocument::fromJson(answer);
  // The block was reset above, so a refused answer leaves the defaults, not the previous values.
  if (!doc.isObject() || doc.object().isEmpty()) return false;
  const QJsonObject o = doc.object();
  chroma = colourByte(o, "Chroma");
  brightness = colourByte(o, "Brightness");
  contrast = colourByte(o, "contrast");
  saturation = colourByte(o, "saturation");
  return true;
}

QByteArray PictureColourBlock::setText(int key) const {
  const QJsonObject o{{"key", key},
                      {"Chroma", chroma},
                      {"Brightness", brightness},
                      {"contrast", contrast},
                      {"saturation", saturation}};
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Vendor 1 takes precedence over uiType. An unlisted uiType keeps the caller's current maximum.
int PictureColourBlock::maximum(int vendorType, int uiType, int chroma, int current) {
  if (vendorType == 1) return 63;
  switch (uiType) {
    case 0:
      return 63;
    case 1:
      return chroma == 1 ? 255 : chroma == 0 ? 63 : 100;
    case 3:
    case 4:
    case 6:
      return 255;
    default:
      return current;
  }
}

// With a maximum of 63, 80 is shown as 63. The maximum must not be negative, as std::clamp
// requires ordered bounds.
int PictureColourBlock::shown(int value, int maximum) { return std::clamp(value, 0, maximum); }
