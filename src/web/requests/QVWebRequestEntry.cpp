/*
 * Reads loosely typed page JSON into typed values without keeping any state. Absent remote test
 * fields fall back to defaults, while command numbers and links are checked and refused when they
 * do not fit.
 */
#include "web/requests/QVWebRequestEntry.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

QVWebRequestEntry::RemoteTest QVWebRequestEntry::remoteTest(const QJsonObject& request) {
  RemoteTest test;
  test.kind = request.value(QStringLiteral("SubType")).toInt(0);
  const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
  const QJsonObject body = data.value(QStringLiteral("RemoteTestData")).toObject();
  test.json = QJsonDocument(body).toJson(QJsonDocument::Compact);
  return test;
}

namespace {

bool readUnsigned(const QJsonValue& value, int& out) {
  if (value.isUndefined() || value.isNull()) {
    out = 0;
    return true;
  }
  if (!value.isDouble()) return false;
  const double number = value.toDouble();
  // The range is checked before the cast, because converting a double outside int's range is
  // undefined. 125.0 passes; 1.5 fails, as its floor is 1.
  if (number < 0 || number > 2147483647.0 || std::floor(number) != number) return false;
  out = static_cast<int>(number);
  return true;
}

}  // namespace

bool QVWebRequestEntry::simpleCommand(const QJsonObject& data, SimpleCommand& out) {
  // Filled aside first, so out stays untouched when the second number is refused after the first
  // was accepted.
  SimpleCommand command;
  if (!readUnsigned(data.value(QStringLiteral("CmdMainType")), command.command)) return false;
  if (!readUnsigned(data.value(QStringLiteral("CmdSubType")), command.subCommand)) return false;
  out = command;
  return true;
}

QUrl QVWebRequestEntry::safeLink(const QString& text) {
  // Cut at a NUL, as the pages' text ends there; parsed strictly, so a
  // malformed address is not guessed into another one.
  const QString cut = text.left(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0))).trimmed();
  const QUrl url(cut, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
  return url;
}
