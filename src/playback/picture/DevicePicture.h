// The pictures a device sends: checked before anything decodes them, since
// a reply is outside input. A picture passes when its Base64 text is within
// a size cap and decodes cleanly, and an image reader recognises the bytes
// and reports dimensions within a cap; anything else gives empty bytes (an
// empty tile). Also the time and caption of a picture object's fields.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>

namespace DevicePicture {

// Base64 text above this many characters is refused unread (a 30-picture
// page of camera snapshots stays far below it).
constexpr int kMaxBase64Chars = 16 * 1024 * 1024;
// The largest picture side and area accepted.
constexpr int kMaxSide = 8192;
constexpr qint64 kMaxPixels = 40LL * 1000 * 1000;

// The picture file's bytes of an "Image" value, or empty when it is no
// acceptable picture.
QByteArray decodeImage(const QJsonValue& image);
// Whether the bytes are a picture of acceptable dimensions.
bool isAcceptablePicture(const QByteArray& bytes);

// The time of a "Time" array: year - 2000, month, day, hour, minute,
// second; a missing element counts 0, further elements are ignored. Invalid
// when the numbers are no date and time.
QDateTime pictureTime(const QJsonArray& time);
// "yyyy-MM-dd hh-mm-ss", empty for an invalid time.
QString timeText(const QDateTime& time);
// "[CH<channel + 1>]".
QString caption(int channel);

}  // namespace DevicePicture
