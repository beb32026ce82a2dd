// Writes a language file from the text table: one "string" element per id,
// in id order, so that the n-th element is the text of id n; ids without a
// row get an empty filler element that keeps the later ids in place.
#pragma once

#include <QString>

class StringTable;

class LanguageFileWriter {
 public:
  // The markers of the pseudo language: every text of the table shows
  // between them, so a text on screen without them did not come from the
  // table.
  static constexpr const char16_t* kPseudoOpen = u"\u27e6";
  static constexpr const char16_t* kPseudoClose = u"\u27e7";

  enum class Mode { Plain, Pseudo };

  // Writes the file whole or not at all (temporary file, then rename).
  // Returns false with error() set when it cannot be written.
  bool write(const StringTable& table, const QString& path, Mode mode);
  const QString& error() const { return m_error; }

 private:
  QString m_error;
};
