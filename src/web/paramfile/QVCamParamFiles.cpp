/*
 * Turns page requests into channel lists and names, builds the device's JSON messages, and turns
 * its replies into file bytes or a result for the page. An export goes through exportRequest, then
 * queryEnvelope and fileBytes for each channel; an import goes through importRequest,
 * importMessage and importResult. No state is kept between calls, and bad input comes back as an
 * empty value, a Reply code or a failed status, so callers have to check what they get.
 */
#include "web/paramfile/QVCamParamFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

// Keeps order and duplicates, since export names are matched to channels by index. From [1, 2.5,
// "3", 4] it returns [1, 4]: 2.5 does not survive the round trip through qint64, and "3" is a
// string, not a number.
QVector<qint64> channelList(const QJsonValue& value) {
  QVector<qint64> out;
  for (const QJsonValue& entry : value.toArray()) {
    const double n = entry.toDouble(-1.5);
    if (entry.isDouble() && n == static_cast<double>(static_cast<qint64>(n))) out.push_back(static_cast<qint64>(n));
  }
  return out;
}

QJsonArray toArray(const QVector<qint64>& channels) {
  QJsonArray out;
  for (qint64 c : channels) out.append(c);
  return out;
}

// Broken JSON and a top-level array both give an empty object, so callers need no error path: each
// lookup in it simply finds nothing.
QJsonObject parseObject(const QByteArray& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  return error.error == QJsonParseError::NoError && document.isObject() ? document.object() : QJsonObject();
}

}  // namespace

QVCamParamFiles::ExportRequest QVCamParamFiles::exportRequest(const QJsonObject& data) {
  ExportRequest out;
  out.channels = channelList(data.value(QStringLiteral("Channel")));
  out.folder = data.value(QStringLiteral("filePath")).toString();
  // An entry that is not a string becomes an empty name instead of being dropped, which keeps
  // later names on their own channels.
  for (const QJsonValue& name : data.value(QStringLiteral("fileName")).toArray()) out.names.push_back(name.toString());
  return out;
}

QVCamParamFiles::ImportRequest QVCamParamFiles::importRequest(const QJsonObject& data) {
  ImportRequest out;
  out.file = data.value(QStringLiteral("filePath")).toString();
  out.name = data.value(QStringLiteral("fileName")).toString();
  out.channels = channelList(data.value(QStringLiteral("ChArr")));
  return out;
}

// Separators go first because removing them can create a new "..": "./." turns into ".." and then
// into nothing. "../a/b.bin" becomes "..ab.bin" and ends as "ab.bin".
QString QVCamParamFiles::plainName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) continue;
    out.append(c);
  }
  // Taken out until none is left: "...." or ".../" must not leave one behind.
  while (out.contains(QStringLiteral(".."))) out.remove(QStringLiteral(".."));
  return out == QStringLiteral(".") ? QString() : out;
}

QByteArray QVCamParamFiles::queryEnvelope(qint64 channel, bool first) {
  const QJsonObject query{{QStringLiteral("data"), QJsonObject{{QStringLiteral("Channel"), QJsonArray{channel}}}},
                          {QStringLiteral("msgType"), QStringLiteral("getIpcParam")},
                          {QStringLiteral("Async"), first}};
  // The query is placed in "data" as a string, not as a nested object, so the receiver has to
  // parse twice.
  const QJsonObject envelope{{QStringLiteral("message"), kJsonPage},
                             {QStringLiteral("type"), 900},
                             {QStringLiteral("data"), QString::fromUtf8(QJsonDocument(query).toJson(QJsonDocument::Compact))}};
  return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

QVCamParamFiles::Reply QVCamParamFiles::fileBytes(const QByteArray& reply, QByteArray& out) {
  out.clear();
  const QJsonObject data = parseObject(reply).value(QStringLiteral("data")).toObject();
  if (data.value(QStringLiteral("result")).toString() != QStringLiteral("success")) return Reply::NotSuccess;
  // An empty or missing "Param" is harmless here: the lookups end in an undefined value, which the
  // type checks below turn into NotSuccess.
  const QJsonValue info =
      data.value(QStringLiteral("Param")).toArray().at(0).toObject().value(QStringLiteral("Info"));
  if (data.contains(QStringLiteral("InfoType"))) {
    if (data.value(QStringLiteral("InfoType")).toString() != QStringLiteral("base64") || !info.isString())
      return Reply::NotSuccess;
    const QString text = info.toString();
    // Characters can be counted as bytes because toLatin1 yields one byte for each. On this and
    // every other failure out stays empty.
    if (text.size() > kFileBytes) return Reply::TooLong;
    out = text.toLatin1();
    return Reply::Ok;
  }
  if (!info.isArray()) return Reply::NotSuccess;
  const QJsonArray values = info.toArray();
  if (values.size() > kFileBytes) return Reply::TooLong;
  out.resize(values.size());
  // The mask accepts signed and unsigned spellings of a byte: 200 and -56 both give 0xC8. An entry
  // that is not a number gives 0.
  for (int i = 0; i < values.size(); ++i) out[i] = static_cast<char>(static_cast<qint64>(values.at(i).toDouble()) & 0xFF);
  return Reply::Ok;
}

QByteArray QVCamParamFiles::importMessage(const QByteArray& bytes, const QVector<qint64>& channels, bool text) {
  QJsonObject data{{QStringLiteral("Channel"), toArray(channels)}};
  if (text) {
    data.insert(QStringLiteral("InfoType"), QStringLiteral("base64"));
    // Zero padding after the text must not reach the JSON string; without a zero the whole content
    // is sent.
    const int end = bytes.indexOf('\0');
    data.insert(QStringLiteral("Info"), QString::fromLatin1(end < 0 ? bytes : bytes.left(end)));
  } else {
    QJsonArray info;
    // The cast through signed char fixes the range on platforms where char is unsigned: 0xC8 is
    // sent as -56, which fileBytes would read back as 0xC8.
    for (const char b : bytes) info.append(static_cast<int>(static_cast<signed char>(b)));
    data.insert(QStringLiteral("Info"), info);
  }
  const QJsonObject message{{QStringLiteral("data"), data},
                            {QStringLiteral("msgType"), QStringLiteral("setIpcParam")},
                            {QStringLiteral("Async"), true}};
  return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QJsonObject QVCamParamFiles::failedImport(int channels) {
  QJsonArray status;
  for (int i = 0; i < channels; ++i) status.append(-1);
  return QJsonObject{{QStringLiteral("Status"), status}};
}

QJsonObject QVCamParamFiles::importResult(const QByteArray& answer, int channels) {
  const QJsonObject reply = parseObject(answer);
  const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
  // An empty or unparsable answer also ends here, since its "data"."result" is then empty. For
  // three channels the page gets "Status" [-1, -1, -1].
  if (reply.value(QStringLiteral("result")).toString() == QStringLiteral("failed") ||
      data.value(QStringLiteral("result")).toString() != QStringLiteral("success"))
    return failedImport(channels);
  return data;
}
