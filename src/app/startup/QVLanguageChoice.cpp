#include "app/startup/QVLanguageChoice.h"

#include <QCoreApplication>
#include <QTranslator>

#include "app/lookups/CXmlLanguage.h"
#include "settings/QVAppSettings.h"

namespace {

struct Row {
  unsigned bit;
  const char* code;
  const char* qtFile;  // null: none
};

const Row kLanguages[] = {
    {0x1, "ENU", nullptr},         {0x2, "CHS", "/qt_zh_CN.qm"}, {0x4, "RUS", "/qt_ru.qm"},
    {0x8, "DEU", "/qt_de.qm"},     {0x10, "UKA", "/qt_ru.qm"},   {0x20, "ITA", "/qt_lt.qm"},
    {0x40, "ELL", "/qt_lt.qm"},    {0x80, "PLK", "/qt_pl.qm"},   {0x100, "FRA", "/qt_fr.qm"},
    {0x200, "ESN", "/qt_sp.qm"},   {0x800, "KOR", "/qt_ko.qm"},  {0x1000, "TUR", nullptr},
    {0x2000, "PTB", nullptr},      {0x4000, "PTG", nullptr},     {0x8000, "HOL", nullptr},
    {0x10000, "CHT", nullptr},     {0x20000, "JPN", nullptr},    {0x40000, "BRG", nullptr},
    {0x80000, "HUN", nullptr},
};

}  // namespace

QVLanguageFiles QVLanguageChoice::forBit(unsigned bit) {
  const Row* found = &kLanguages[0];
  for (const Row& row : kLanguages) {
    if (row.bit == bit) found = &row;
  }
  QVLanguageFiles files;
  files.code = QString::fromLatin1(found->code);
  // Customers' own language files would be chosen here by their edition
  // flags; no edition of this build has one. CHT and JPN, which have no
  // plain file, take the file named after their code.
  files.xmlFile = QStringLiteral("/Language/") + files.code + QStringLiteral(".xml");
  if (found->qtFile) files.qtFile = QString::fromLatin1(found->qtFile);
  return files;
}

QVLanguageFiles QVLanguageChoice::choose(const QString& applicationFolder, QTranslator& translator) {
  QVAppSettings* settings = QVAppSettings::instance();
  const unsigned bit = settings ? settings->languageCurrent.value() : 1u;
  const QVLanguageFiles files = forBit(bit);
  if (settings) settings->m_languageCode = files.code;
  if (!files.qtFile.isEmpty()) translator.load(applicationFolder + files.qtFile);
  InitXmlLanguage(applicationFolder + files.xmlFile);
  QCoreApplication::installTranslator(&translator);
  return files;
}
