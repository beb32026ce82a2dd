// The language of the user interface, chosen by the language bit of the
// settings ("function-customize/LanguageCurrent"): its three-letter code,
// its language XML file and, for some languages, a Qt translation file of
// Qt's own dialogs. File names are relative to the application folder.
#pragma once

#include <QString>

class QTranslator;

struct QVLanguageFiles {
  QString code;
  QString xmlFile;  // "/Language/ENU.xml"
  QString qtFile;   // "/qt_de.qm", or empty when the language has none
};

class QVLanguageChoice {
 public:
  // Exact match of one listed bit; any other value (several bits, zero,
  // 1024, unlisted) is English.
  static QVLanguageFiles forBit(unsigned bit);

  // The start-up choice: reads the bit from the settings object, stores the
  // code in it, loads the Qt translation file (when the language has one)
  // into the translator and the language XML file into the string table,
  // then installs the translator whether or not it holds anything. Missing
  // files only leave their texts untranslated or empty.
  static QVLanguageFiles choose(const QString& applicationFolder, QTranslator& translator);
};
