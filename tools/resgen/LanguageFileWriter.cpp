/*
 * Walks the ids from 0 to the table's last one, not the rows, and streams an XML element for each
 * into a QSaveFile. Both modes take the same path and differ only in the markers put around the
 * text.
 */
#include "LanguageFileWriter.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

#include "StringTable.h"

bool LanguageFileWriter::write(const StringTable& table, const QString& path, Mode mode) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    m_error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
  }
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeComment(QStringLiteral(" Generated from res/language/strings.tsv; the n-th string is the text of id n. "));
  xml.writeStartElement(QStringLiteral("language"));
  const QString open = QString::fromUtf16(kPseudoOpen);
  const QString close = QString::fromUtf16(kPseudoClose);
  for (int id = 0; id <= table.lastId(); ++id) {
    const auto row = table.rows().constFind(id);
    if (row == table.rows().constEnd()) {
      xml.writeEmptyElement(QStringLiteral("string"));
      continue;
    }
    xml.writeComment(QStringLiteral(" %1 ").arg(id));
    xml.writeTextElement(QStringLiteral("string"), mode == Mode::Pseudo ? open + row->text + close : row->text);
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  // The XML error is tested first, so that a broken stream is not committed; a QSaveFile destroyed
  // without commit leaves the old file as it was.
  if (xml.hasError() || !file.commit()) {
    m_error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}
