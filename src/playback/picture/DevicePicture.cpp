/*
 * Turns the raw fields of a device's picture object into values a tile can show. decodeImage
 * unpacks the Base64 text and lets isAcceptablePicture judge the bytes; the time and caption
 * helpers stand apart from it. Nothing here keeps state, and unusable input comes back as an empty
 * or invalid value.
 */
#include "playback/picture/DevicePicture.h"

#include <QBuffer>
#include <QImageReader>

namespace DevicePicture {

QByteArray decodeImage(const QJsonValue& image) {
  const QString text = image.toString();
  if (text.isEmpty() || text.size() > kMaxBase64Chars) return QByteArray();
  const QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return QByteArray();
  return isAcceptablePicture(decoded.decoded) ? decoded.decoded : QByteArray();
}

bool isAcceptablePicture(const QByteArray& bytes) {
  if (bytes.isEmpty()) return false;
  QByteArray copy = bytes;  // QBuffer wants a mutable array; the copy shares the data
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!reader.canRead()) return false;
  // The size is asked of the reader without calling read(), so no pixels are decoded here; a
  // format that cannot report its size is refused.
  const QSize size = reader.size();
  // Both caps are needed: 8192 x 8192 passes each side but gives 67,108,864 pixels, above the
  // 40,000,000 allowed.
  return size.isValid() && size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide &&
         size.height() <= kMaxSide && qint64(size.width()) * size.height() <= kMaxPixels;
}

QDateTime pictureTime(const QJsonArray& time) {
  const auto at = [&time](int i) { return i < time.size() ? time.at(i).toInt() : 0; };
  // An empty array gives month 0 and day 0, hence an invalid date and an invalid result.
  const QDate date(at(0) + 2000, at(1), at(2));
  const QTime clock(at(3), at(4), at(5));
  if (!date.isValid() || !clock.isValid()) return QDateTime();
  return QDateTime(date, clock);
}

QString timeText(const QDateTime& time) {
  return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) : QString();
}

QString caption(int channel) { return QStringLiteral("[CH%1]").arg(qint64(channel) + 1); }

}  // namespace DevicePicture
