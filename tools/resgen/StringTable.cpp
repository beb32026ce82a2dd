/*
 * Turns tab-separated table text into rows keyed by id, and collects every fault with its line
 * instead of stopping at the first. Reading a file only loads its bytes as UTF-8 and hands them to
 * the parser, which starts afresh on each call. Rows can be present even when parsing returns
 * false, so callers need to check the result.
 */
#include "StringTable.h"

#include <QFile>

namespace {

// Resolves the escapes of a text cell; false on an unknown escape.
bool unescape(const QString& cell, QString& out) {
  out.clear();
  for (int i = 0; i < cell.size(); ++i) {
    const QChar c = cell.at(i);
    if (c != QLatin1Char('\\')) {
      out.append(c);
      continue;
    }
    // Steps onto the escaped character; a lone backslash at the end of the cell fails here.
    if (++i >= cell.size()) return false;
    switch (cell.at(i).unicode()) {
      case 'n': out.append(QLatin1Char('\n')); break;
      case 't': out.append(QLatin1Char('\t')); break;
      case '\\': out.append(QLatin1Char('\\')); break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

bool StringTable::read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // Drops rows of an earlier read, so a failed one leaves no stale texts.
    m_rows.clear();
    m_errors = QStringList(QStringLiteral("%1: cannot be read").arg(path));
    return false;
  }
  return parse(QString::fromUtf8(file.readAll()));
}

bool StringTable::parse(const QString& contents) {
  m_rows.clear();
  m_errors.clear();
  const QStringList lines = contents.split(QLatin1Char('\n'));
  for (int n = 0; n < lines.size(); ++n) {
    QString line = lines.at(n);
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const int lineNo = n + 1;
    // Splitting comes before unescaping, so a written "\t" stays inside its cell while a real tab
    // starts a new one.
    const QStringList cells = line.split(QLatin1Char('\t'));
    if (cells.size() != 3) {
      addError(lineNo, QStringLiteral("needs three tab-separated cells (id, text, where), has %1").arg(cells.size()));
      continue;
    }
    bool ok = false;
    const int id = cells.at(0).trimmed().toInt(&ok);
    if (!ok || id < 0) {
      addError(lineNo, QStringLiteral("id \"%1\" is not a number from 0 up").arg(cells.at(0)));
      continue;
    }
    StringRow row;
    row.id = id;
    row.line = lineNo;
    row.where = cells.at(2).trimmed();
    if (!unescape(cells.at(1), row.text)) {
      addError(lineNo, QStringLiteral("id %1: unknown escape in the text (only \\n, \\t and \\\\)").arg(id));
      continue;
    }
    // An empty text or place is reported, but the row is still stored.
    if (row.text.trimmed().isEmpty()) addError(lineNo, QStringLiteral("id %1 has an empty text").arg(id));
    if (row.where.isEmpty()) addError(lineNo, QStringLiteral("id %1 does not say where it is used").arg(id));
    if (m_rows.contains(id)) {
      addError(lineNo, QStringLiteral("id %1 already has a row at line %2").arg(id).arg(m_rows.value(id).line));
      continue;
    }
    m_rows.insert(id, row);
  }
  return m_errors.isEmpty();
}

QString StringTable::text(int id) const { return m_rows.value(id).text; }

// QMap keeps its keys sorted, so the last key is the highest id.
int StringTable::lastId() const { return m_rows.isEmpty() ? -1 : m_rows.lastKey(); }

void StringTable::addError(int line, const QString& message) {
  // The message goes in last, so a "%1" quoted from a cell is not taken for a placeholder.
  m_errors.append(QStringLiteral("line %1: %2").arg(line).arg(message));
}
