// The program's text table (res/language/strings.tsv): one row per text id,
// read by the resource generator to write the language files and by the
// tests that check every id the code uses.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

struct StringRow {
  int id = -1;
  QString text;   // escapes resolved: "\n" newline, "\t" tab, "\\" backslash
  QString where;  // where the text is shown (documentation only)
  int line = 0;   // line of the row in the table file
};

class StringTable {
 public:
  // Reads the table file. Returns false when the file cannot be read or a
  // row is malformed; errors() then names each fault with its line.
  bool read(const QString& path);
  // Parses table text (the file's contents).
  bool parse(const QString& contents);

  const QMap<int, StringRow>& rows() const { return m_rows; }
  const QStringList& errors() const { return m_errors; }
  // The text of an id, empty when the table has no row for it.
  QString text(int id) const;
  // The highest id with a row, or -1 for an empty table.
  int lastId() const;

 private:
  void addError(int line, const QString& message);

  QMap<int, StringRow> m_rows;
  QStringList m_errors;
};
