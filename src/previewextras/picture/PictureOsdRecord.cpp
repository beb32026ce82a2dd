/*
 * Converts one channel's on-screen text object between the device's form and the page's form.
 * read() fills the record, apply() lays the page's values over it, and saveObject() merges the
 * result with the object received earlier. The calls must come in that order, because the name's
 * key and its byte limit depend on newNameFlag, which read() alone sets.
 */
#include "previewextras/picture/PictureOsdRecord.h"


namespace {

// Keys sent back as received.
const char* const kPassThrough[] = {
    "Covert",          "FlickerCtrl",     "Transparent",          "DisplayRule",         "WaterMark",
    "WaterMaskPosX",   "WaterMaskPosY",   "AHD_QESwitch",         "ChnName2Enable",      "NewOsdLenEnable",
    "NewChNameStrlen", "ChnNamePosX2",    "ChnNamePosY2",         "ShowChnNameFlag2",    "MulitRowOsdPosX",
    "MulitRowOsdPosY", "ShowMulitRowOsdEnable", "ShowMulitRowOsdFlag", "TypeAlignment", "FontSize",
    "ChnName2",        "MulitRowOsdContent", "MulitRowOsdContent2", "ColorArr"};

int osdInt(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toInt(); }

}  // namespace

// The record is cleared first, so nothing of an earlier channel survives an empty object or a
// missing key.
bool PictureOsdRecord::read(const QJsonObject& o) {
  *this = PictureOsdRecord();
  if (o.isEmpty()) return false;
  chnNameFlag = osdInt(o, "ChnNameFlag") & 0xFF;
  previewTimeFlag = osdInt(o, "PreviewTimeFlag") & 0xFF;
  // The formats keep their low four bits, so 18 would be read as 2.
  timeMode = osdInt(o, "TimeMode") & 0x0F;
  dateMode = osdInt(o, "DateMode") & 0x0F;
  namePosX = osdInt(o, "ChnNamePos_X") & 0xFFFF;
  namePosY = osdInt(o, "ChnNamePos_Y") & 0xFFFF;
  timePosX = osdInt(o, "DateTimePos_X") & 0xFFFF;
  timePosY = osdInt(o, "DateTimePos_Y") & 0xFFFF;
  newNameFlag = osdInt(o, "NewNameFlag") & 0xFF;
  recTimeFlag = osdInt(o, "RecTimeFlag") & 0xFF;
  // newNameFlag must already be set here, since it picks both the key and the limit of 39 or 127
  // bytes. A value that is no string gives an empty name.
  const QJsonValue n = o.value(usesLongName() ? QLatin1String("NewChName") : QLatin1String("ChnName"));
  name = QString::fromUtf8(cutUtf8(n.isString() ? n.toString() : QString(), nameBytes()));
  return true;
}

QPoint PictureOsdRecord::toPicture(int x, int y, const QSize& picture) {
  // Multiplying before dividing keeps the precision: x 351 in a picture 352 wide gives 351 * 352 /
  // 704 = 175.
  return QPoint(x * picture.width() / kDeviceWidth, y * picture.height() / kDeviceHeight);
}

QPoint PictureOsdRecord::toDevice(const QPoint& pixel, const QSize& picture) {
  // A picture without a size would divide by zero below, so it gives the origin.
  if (picture.width() <= 0 || picture.height() <= 0) return QPoint();
  return QPoint((pixel.x() * kDeviceWidth / picture.width()) & 0xFFFF,
                (pixel.y() * kDeviceHeight / picture.height()) & 0xFFFF);
}

QByteArray PictureOsdRecord::cutUtf8(const QString& text, int maxBytes) {
  QByteArray bytes = text.toUtf8();
  if (bytes.size() <= maxBytes) return bytes;
  // The byte at index maxBytes exists, since the text is longer than that. With 20 two-byte
  // characters and a limit of 39, byte 39 is a continuation byte, so the cut steps back to 38 and
  // 19 whole characters remain.
  int end = maxBytes;
  // Back to the first byte of the character that the cut would split.
  while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  bytes.truncate(end);
  return bytes;
}

void PictureOsdRecord::apply(const Edit& e, bool timeInRecordings) {
  chnNameFlag = e.showName ? 1 : 0;
  previewTimeFlag = e.showTime ? 1 : 0;
  // Without timeInRecordings the recordings' flag stays as the device gave it.
  if (timeInRecordings) recTimeFlag = previewTimeFlag;
  if (e.timeIndex >= 0) timeMode = e.timeIndex & 0x0F;
  if (e.dateIndex >= 0) dateMode = e.dateIndex & 0x0F;
  const QPoint nameUnits = toDevice(e.namePixel, e.picture);
  const QPoint timeUnits = toDevice(e.timePixel, e.picture);
  // Each axis is judged alone, so a purely sideways drag leaves the device's y untouched. Unmoved,
  // x 351 shown at pixel 175 would otherwise come back as 350.
  if (e.namePixel.x() != e.nameShown.x()) namePosX = nameUnits.x();
  if (e.namePixel.y() != e.nameShown.y()) namePosY = nameUnits.y();
  if (e.timePixel.x() != e.timeShown.x()) timePosX = timeUnits.x();
  if (e.timePixel.y() != e.timeShown.y()) timePosY = timeUnits.y();
  name = QString::fromUtf8(cutUtf8(e.name, nameBytes()));
}

QJsonObject PictureOsdRecord::saveObject(const QJsonObject& received) const {
  QJsonObject o;
  o.insert(QStringLiteral("ChnNameFlag"), chnNameFlag);
  o.insert(QStringLiteral("PreviewTimeFlag"), previewTimeFlag);
  o.insert(QStringLiteral("RecTimeFlag"), recTimeFlag);
  o.insert(QStringLiteral("TimeMode"), timeMode);
  o.insert(QStringLiteral("DateMode"), dateMode);
  o.insert(QStringLiteral("ChnNamePos_X"), namePosX);
  o.insert(QStringLiteral("ChnNamePos_Y"), namePosY);
  o.insert(QStringLiteral("DateTimePos_X"), timePosX);
  o.insert(QStringLiteral("DateTimePos_Y"), timePosY);
  o.insert(usesLongName() ? QStringLiteral("NewChName") : QStringLiteral("ChnName"), name);
  for (const char* key : kPassThrough) {
    // A key the device did not give is left out: the device page keeps its
    // bytes, where a null would be refused as no value of the key's kind.
    const QString k = QLatin1String(key);
    // None of these keys is among those written above, so the copy cannot overwrite a value of the
    // page.
    if (received.contains(k)) o.insert(k, received.value(k));
  }
  return o;
}
