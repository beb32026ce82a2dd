/*
 * Turns a page's message text into a kind plus the fields needed to answer it, starting from
 * Dropped and changing the kind only once the text proves to be a JSON object.
 */
#include "web/relay/QVWebParamMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace {

// A JSON number that is a whole number from 0 to the largest unsigned 32-bit value.
bool unsignedNumber(const QJsonValue& value, quint32& out) {
  if (!value.isDouble()) return false;
  const double number = value.toDouble();
  // Written as a negated test so that NaN fails too. The range is checked before the cast, which
  // is undefined for values that do not fit: 4294967295 passes, 4294967296 and 1.5 do not.
  if (!(number >= 0) || number > std::numeric_limits<quint32>::max() || std::floor(number) != number) return false;
  out = static_cast<quint32>(number);
  return true;
}

}  // namespace

QVWebParamMessage QVWebParamMessage::parse(const QString& text) {
  QVWebParamMessage message;
  message.text = text;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (!document.isObject()) return message;
  const QJsonObject root = document.object();
  quint32 optType = 0;
  const bool pageOk = unsignedNumber(root.value(QStringLiteral("message")), message.page);
  const bool optOk = unsignedNumber(root.value(QStringLiteral("optType")), optType);
  // Set before the validity checks so that the error reply to a write with a bad "message" still
  // carries subtype 1.
  if (optOk && optType == kWrite) message.subType = 1;
  if (!pageOk) message.page = 0;
  if (!pageOk || !optOk) {
    message.kind = Kind::Invalid;
    return message;
  }
  if (optType == kRead) {
    message.kind = Kind::Read;
  } else if (optType == kWrite) {
    const QJsonValue data = root.value(QStringLiteral("data"));
    message.kind = data.isString() ? Kind::Write : Kind::Invalid;
    message.data = data.toString();
  } else {
    message.kind = Kind::Other;
  }
  return message;
}
