/*
 * Converts the fields of upgrade requests into the text and bytes the device expects, and reads
 * the key file that supplies an id and a secret. The functions share no state. Those that can fail
 * work on local copies and assign their output arguments last, so a false return leaves the
 * caller's values as they were.
 */
#include "web/upgrade/QVWebUpgradeRequests.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QtEndian>

QString QVWebUpgradeRequests::fileTypeWord(long fileType) {
  switch (fileType) {
    case 4: return QStringLiteral("demsa ipc");
    case 5: return QStringLiteral("quorvane ipc");
    case 6: return QStringLiteral("98c");
    case 7: return QStringLiteral("srp6");
    default: return QStringLiteral("normal");
  }
}

QString QVWebUpgradeRequests::channelList(qint32 mask, const QJsonArray& extra) {
  QString list;
  for (int c = 0; c < 256; ++c) {
    quint32 word = 0;
    if (c < 32) {
      // The masks arrive as signed numbers; as unsigned words they shift in zeros. Bit 31 alone is
      // -2147483648 and selects channel 31.
      word = static_cast<quint32>(mask);
    } else {
      // Channel 40 is bit 8 of extra[1]. Index 0 is never looked up, since mask already covers
      // channels 0 to 31.
      const int index = c / 32;
      if (index >= extra.size()) continue;
      word = static_cast<quint32>(extra.at(index).toInt(0));
    }
    if ((word >> (c % 32)) & 1u) list += QString::number(c) + QLatin1Char(' ');
  }
  // Mask 5 gives "0 2 ". Channel 0 alone gives "0 " with its blank, which differs from the bare
  // "0" for no channel.
  return list.isEmpty() ? QStringLiteral("0") : list;
}

QByteArray QVWebUpgradeRequests::startText(const QJsonObject& data) {
  const QJsonValue path = data.value(QStringLiteral("FilePath"));
  if (path.isUndefined()) return {};
  const QJsonObject start{
      {QStringLiteral("file name"), path.toString()},
      {QStringLiteral("file type"), fileTypeWord(data.value(QStringLiteral("Filetype")).toInt(0))},
      {QStringLiteral("channel"), channelList(data.value(QStringLiteral("Channelmask")).toInt(0),
                                              data.value(QStringLiteral("Channelmask_EX")).toArray())},
      {QStringLiteral("sleep time"), data.value(QStringLiteral("time_sleep")).toInt(0)}};
  return QJsonDocument(start).toJson(QJsonDocument::Compact);
}

QString QVWebUpgradeRequests::fileFilter(const QString& type, int clientType) {
  if (type == QLatin1String("csv")) return QStringLiteral("*.csv");
  if (!type.isEmpty()) return type;
  return clientType != 0 ? QStringLiteral("*.sw") : QStringLiteral("*.sw *.bin");
}

namespace {

// The value of a "name=value" line, its line end trimmed; false without "=".
bool lineValue(const QByteArray& line, QString& value) {
  const QString text = QString::fromUtf8(line).trimmed();
  const int eq = text.indexOf(QLatin1Char('='));
  // Splitting at the first "=" keeps later ones in the value: "k=ab=c" gives "ab=c". A line with
  // no name before the "=" is refused.
  if (eq <= 0) return false;
  value = text.mid(eq + 1).trimmed();
  return !value.isEmpty();
}

// Copies text into its field, at most width bytes, not splitting a UTF-8
// character.
void putText(QByteArray& block, int at, int width, const QString& text) {
  QByteArray bytes = text.toUtf8();
  if (bytes.size() > width) {
    // bytes[cut] is the first byte dropped. While it is a UTF-8 continuation byte, the cut moves
    // back: with width 32 and a two-byte character at 31 and 32, the cut becomes 31.
    int cut = width;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    bytes.truncate(cut);
  }
  std::copy(bytes.constBegin(), bytes.constEnd(), block.begin() + at);
}

}  // namespace

bool QVWebUpgradeRequests::readKeyFile(const QString& path, QString& keyId, QString& secret) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The limit keeps a file without line breaks from being read whole. The names are not compared,
  // so the order of the lines decides which is the id and which the secret.
  const QByteArray first = file.readLine(kKeyLineChars + 1);
  const QByteArray second = file.readLine(kKeyLineChars + 1);
  QString id, key;
  if (!lineValue(first, id) || !lineValue(second, key)) return false;
  keyId = id;
  secret = key;
  return true;
}

bool QVWebUpgradeRequests::provisioningBlock(const QJsonObject& fields, QByteArray& block) {
  const QByteArray cert = fields.value(QStringLiteral("CertPem")).toString().toUtf8();
  const QByteArray key = fields.value(QStringLiteral("PrivateKey")).toString().toUtf8();
  // Sizes are counted in UTF-8 bytes, not characters. This check also keeps the two plain copies
  // below inside their fields.
  if (cert.size() > kCertBytes || key.size() > kKeyBytes) return false;
  // Zero filling pads short fields and leaves bytes 4 to 15 zero.
  QByteArray out(kBlockBytes, '\0');
  // The block starts with its own length, low byte first: 8304 is 0x2070, stored as 70 20 00 00.
  qToLittleEndian<quint32>(kBlockBytes, out.data());
  putText(out, kEndPointAt, kEndPointBytes, fields.value(QStringLiteral("EndPoint")).toString());
  std::copy(cert.constBegin(), cert.constEnd(), out.begin() + kCertAt);
  std::copy(key.constBegin(), key.constEnd(), out.begin() + kKeyAt);
  putText(out, kThingAt, kThingBytes, fields.value(QStringLiteral("ThingName")).toString());
  block = out;
  return true;
}
