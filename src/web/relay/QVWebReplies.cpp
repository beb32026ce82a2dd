/*
 * Builds the relay's messages and turns raw reply texts and result codes into the values they
 * carry. A caller first shapes the data with readData, writeData or another helper, then wraps it
 * with build, whose switch on the MainType decides the form of "Data". The functions share no
 * state and report refusal by returning false.
 */
#include "web/relay/QVWebReplies.h"

#include <QJsonArray>
#include <QJsonDocument>

bool QVWebReplies::build(quint32 subType, quint32 mainType, const QJsonValue& value, quint32 page, QJsonObject& out) {
  out = QJsonObject{{QStringLiteral("MainType"), static_cast<qint64>(mainType)},
                    {QStringLiteral("SubType"), static_cast<qint64>(subType)}};
  switch (mainType) {
    case kUserLogin:
      // Other subtypes of this MainType go out without a "Data" member.
      if (subType == kLoginAnswer)
        out.insert(QStringLiteral("Data"), QJsonObject{{QStringLiteral("LoginRsp"), value},
                                                       {QStringLiteral("EncodePWD"), QStringLiteral("EncodePassword")}});
      return true;
    case kParam:
      out.insert(QStringLiteral("Data"), QJsonObject{{QStringLiteral("ParamData"), value},
                                                     {QStringLiteral("Page"), static_cast<qint64>(page)}});
      return true;
    case kStatus:
    case kUpgrade:
    case kRemoteTest:
    case kParamBackup:
    case kImExport:
    case kExportExcel:
      // Inserting an undefined value would remove the key, so null takes its place and the page
      // still finds "Data".
      out.insert(QStringLiteral("Data"), value.isUndefined() ? QJsonValue(QJsonValue::Null) : value);
      return true;
    default:
      // Clears the two type members set above, so a refused type leaves an empty object.
      out = QJsonObject();
      return false;
  }
}

QJsonObject QVWebReplies::error(quint32 subType, quint32 page) {
  QJsonObject out;
  build(subType, kParam, QStringLiteral("err"), page, out);
  return out;
}

bool QVWebReplies::parse(const QByteArray& text, QJsonValue& out) {
  // Qt's reader takes only an object or an array at the top: a reply that
  // is a lone number or string is read as the one element of an array.
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
  // The size check refuses what the brackets alone would let through: empty text gives no element,
  // and "1,2" gives two.
  if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) return false;
  out = document.array().at(0);
  return true;
}

QJsonValue QVWebReplies::readData(const QByteArray& text) {
  QJsonValue value;
  if (parse(text, value)) return value;
  return QString::fromUtf8(text);
}

QJsonObject QVWebReplies::writeData(int result) { return QJsonObject{{QStringLiteral("result"), result == 0 ? 1 : 0}}; }

bool QVWebReplies::simpleCommandData(int command, int result, QJsonObject& out) {
  if (command != kProvisioningCommand) return false;
  // Here 0 stays the success code, unlike writeData, where a result of 0 becomes 1.
  out = QJsonObject{{QStringLiteral("Code"), result == 0 ? 0 : 3}};
  return true;
}

bool QVWebReplies::upgradeStatusData(const QByteArray& text, QJsonObject& out) {
  QJsonValue value;
  if (!parse(text, value) || !value.isObject()) return false;
  out = value.toObject();
  // Inserted after the copy, so it replaces a "Code" the text already had.
  out.insert(QStringLiteral("Code"), 0);
  return true;
}
