/*
 * Turns a device's raw answer into a message kind and its JSON data, which the accessors read
 * leniently: a missing or wrongly typed field gives an empty or zero value, not an error.
 */
#include "face/protocol/FaceReply.h"

#include <QJsonArray>
#include <cstring>
#include <limits>

#include "wrapper/qt/DevReplies.h"

bool FaceReply::read(const char* text, int size, FaceReply& out) {
  if (text == nullptr || size <= 0) return false;
  // The text ends at the first zero byte or at size, so an unterminated buffer is not read past
  // its end.
  const void* zero = std::memchr(text, 0, static_cast<size_t>(size));
  const int length = zero ? int(static_cast<const char*>(zero) - text) : size;
  const QByteArray bounded(text, length);  // a terminated copy for the envelope's reader
  const devreply::DeviceMessage message = devreply::deviceMessage(bounded.constData());
  if (!message.isObject || !faceMsgOf(message.type, out.msg)) return false;
  out.data = message.data;
  return true;
}

QString FaceReply::tag() const { return data.value(QStringLiteral("MsgId")).toString(); }

int FaceReply::count() const {
  const double n = data.value(QStringLiteral("Count")).toDouble();
  if (!(n > 0)) return 0;
  // Larger values are capped first, as casting them to int would be undefined.
  return n >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(n);
}

QList<QJsonObject> FaceReply::records(const char* array, int n) const {
  const QJsonArray elements = data.value(QLatin1String(array)).toArray();
  QList<QJsonObject> out;
  // A negative n takes none; asking for 5 of 3 elements takes 3.
  const int take = qMin(qMax(n, 0), elements.size());
  out.reserve(take);
  for (int i = 0; i < take; ++i) out.append(elements.at(i).toObject());
  return out;
}

QList<QJsonObject> FaceReply::records(const char* array) const {
  return records(array, std::numeric_limits<int>::max());
}

int FaceReply::firstResult() const {
  const QJsonArray result = data.value(QStringLiteral("Result")).toArray();
  return result.isEmpty() ? 0 : result.at(0).toInt();
}
