// The language string table: the user-visible texts of one language file,
// named by their position in the file. One process-wide table is loaded at
// start-up, before any window exists, and only read afterwards (so lookups
// take no lock).
#pragma once

#include <QString>
#include <QStringList>

class CXmlLanguage {
 public:
  // Fills the table from a language file: the text of every element named
  // exactly "string", at any depth, in document order. Stops at the end or
  // at the first XML error, keeping the texts read before it; a file that
  // cannot be opened leaves the table empty.
  void ReadXml(const QString& path);
  // The text of the id, or an empty text for an id outside 0 to count-1.
  QString LoadStringFromID(int id) const;
  int count() const { return m_count; }
  void clear();

 private:
  int m_count = 0;
  QStringList m_texts;
};

// Creates the process-wide table and reads the file at path into it; a
// second call is ignored (the table is not replaced while the program runs).
void InitXmlLanguage(const QString& path);
// The text of the id in the process-wide table; empty before InitXmlLanguage
// and for ids the file does not have.
QString LoadStringFromID(int id);
// Clears and frees the process-wide table.
void UnInitXmlLanguage();
