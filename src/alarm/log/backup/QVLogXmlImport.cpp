/*
 * Turns the bytes of an XML log into rows in one forward pass, without building a tree. readFile()
 * opens the file and hands it to read(), which checks the size and then follows the tokens by
 * depth: 1 is the document element, 2 an entry, 3 a field. The result is all or nothing, since
 * each refusal returns a new result and leaves the rows gathered so far behind.
 */
#include "alarm/log/backup/QVLogXmlImport.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

using Outcome = QVLogXmlImport::Outcome;

QVLogXmlImport::Result refused(Outcome outcome, const QString& detail = QString()) {
  QVLogXmlImport::Result result;
  result.outcome = outcome;
  result.detail = detail;
  return result;
}

void takeField(QVLogRow& row, const QStringRef& name, const QString& text) {
  if (name == QLatin1String("HappenTime"))
    row.happenTime = text;
  else if (name == QLatin1String("Content"))
    row.contentText = text;
  else if (name == QLatin1String("UserName"))
    row.userName = text;
  else if (name == QLatin1String("GroupName"))
    row.groupName = row.deviceName = text;
  else if (name == QLatin1String("GroupChannelName"))
    row.channelName = text;
  else if (name == QLatin1String("Type"))
    row.typeText = text;
}

}  // namespace

QVLogXmlImport::Result QVLogXmlImport::readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return refused(Outcome::CannotOpen, file.errorString());
  return read(file);
}

QVLogXmlImport::Result QVLogXmlImport::read(QIODevice& device) {
  if (device.size() > kMaxFileBytes) return refused(Outcome::TooLarge);
  // size() may not tell the full length of a sequential device, so one byte past the limit is
  // asked for: 33554432 bytes pass, 33554433 are refused.
  const QByteArray bytes = device.read(kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes) return refused(Outcome::TooLarge);
  QXmlStreamReader xml(bytes);
  Result result;
  int depth = 0;
  bool rootSeen = false;
  bool logs = false;
  bool inLog = false;
  QVLogRow row;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference:
        return refused(Outcome::Entities);
      case QXmlStreamReader::StartElement:
        // Counted before the test, so level 16 is accepted and level 17 refused.
        if (++depth > kMaxDepth) return refused(Outcome::TooDeep);
        if (depth == 1) {
          rootSeen = true;
          logs = xml.name() == QLatin1String("Logs");
        } else if (logs && depth == 2 && xml.name() == QLatin1String("Log")) {
          if (result.rows.size() >= kMaxLogs) return refused(Outcome::TooMany);
          // A fresh row keeps the fields of the entry before from showing up in one that lacks
          // them.
          row = QVLogRow();
          inLog = true;
        } else if (inLog && depth == 3) {
          const QStringRef name = xml.name();
          // name only refers to the reader's own buffer, which the next readNext() may change, so
          // the text is copied.
          const QString field = name.toString();
          // A field's text, its child elements' texts included; the depth
          // limit holds inside it too.
          QString text;
          // Counts the elements open inside the field. In "<Content>a<b>c</b>d</Content>" it goes
          // to 1 and back to 0, the second end tag then stops the loop, and the text is "acd".
          int inner = 0;
          while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
              return refused(Outcome::Entities);
            if (token == QXmlStreamReader::StartElement && depth + ++inner > kMaxDepth) return refused(Outcome::TooDeep);
            if (token == QXmlStreamReader::Characters) text += xml.text();
            if (token == QXmlStreamReader::EndElement && inner-- == 0) break;
          }
          // The loop above has consumed the field's end tag, so the outer EndElement case will not
          // count it.
          --depth;
          takeField(row, QStringRef(&field), text);
        }
        break;
      case QXmlStreamReader::EndElement:
        // depth still includes the element being closed, so 2 means the entry itself.
        if (inLog && depth == 2) {
          result.rows.append(row);
          inLog = false;
        }
        --depth;
        break;
      default:
        break;
    }
  }
  // The loop also ends on an error, so this comes before the checks on the document element: a
  // broken file is Malformed even if its root is not "Logs".
  if (xml.hasError()) {
    // An undeclared entity is the reader's error too.
    const Outcome outcome = xml.error() == QXmlStreamReader::NotWellFormedError &&
                                    xml.errorString().contains(QLatin1String("ntity"))
                                ? Outcome::Entities
                                : Outcome::Malformed;
    return refused(outcome, QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber()));
  }
  if (!rootSeen) return refused(Outcome::Malformed, QStringLiteral("no document element"));
  if (!logs) return refused(Outcome::NotLogs);
  result.outcome = Outcome::Read;
  return result;
}
