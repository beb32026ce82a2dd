// The customization keys and the language chosen by its bit, on a settings
// file in a temporary home.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>

#include "app/lookups/CXmlLanguage.h"
#include "app/startup/QVCustomizeStep.h"
#include "app/startup/QVLanguageChoice.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSettingsStore.h"
#include "support/qt/TemporaryHome.h"

namespace qvtest {
namespace {

// Checks how the customization group of a settings file is applied and how a language bit becomes
// a language code, a string table and a Qt translation file. The tests on settings build a
// temporary home, put keys into its ini file, run the customize step on that path, then compare
// the settings object with the file. Keys must be written before the step runs, and the language
// is chosen only after it. The path is worked out in the constructor body, when the temporary home
// already exists.
struct CustomizeHome {
  CustomizeHome() {
    GlobalArg::setDefaultPaths(QStringLiteral("/opt/qv/qvclient"));
    ini = *GlobalArg::settingConfigPath();
  }
  QVAppSettings& settings() { return *QVAppSettings::instance(); }
  // Syncs the settings object first, then looks the key up through a separate QSettings, so the
  // answer is what the file holds and not what the object's fields say.
  QVariant fileValue(const QString& key) {
    settings().sync();
    return QSettings(ini, QSettings::IniFormat).value(key);
  }
  TemporaryHome home;
  QString ini;
};

TEST(LanguageChoice, BitSelectsCodeFileAndQtFile) {
  struct Case {
    unsigned bit;
    const char* code;
    const char* xml;
    const char* qt;
  };
  // Several languages share one Qt file, such as bits 4 and 16, and an empty last column means
  // that no Qt file is named. The value 3 has bits 1 and 2 both set, so it equals no single entry
  // and falls to English.
  const Case cases[] = {
      {1, "ENU", "/Language/ENU.xml", ""},          {2, "CHS", "/Language/CHS.xml", "/qt_zh_CN.qm"},
      {4, "RUS", "/Language/RUS.xml", "/qt_ru.qm"}, {16, "UKA", "/Language/UKA.xml", "/qt_ru.qm"},
      {32, "ITA", "/Language/ITA.xml", "/qt_lt.qm"}, {64, "ELL", "/Language/ELL.xml", "/qt_lt.qm"},
      {512, "ESN", "/Language/ESN.xml", "/qt_sp.qm"}, {2048, "KOR", "/Language/KOR.xml", "/qt_ko.qm"},
      {0x1000, "TUR", "/Language/TUR.xml", ""},     {0x80000, "HUN", "/Language/HUN.xml", ""},
      {0x10000, "CHT", "/Language/CHT.xml", ""},    {0x20000, "JPN", "/Language/JPN.xml", ""},
      // Not one listed bit: English.
      {1024, "ENU", "/Language/ENU.xml", ""},       {3, "ENU", "/Language/ENU.xml", ""},
      {0, "ENU", "/Language/ENU.xml", ""},          {0x100000, "ENU", "/Language/ENU.xml", ""},
  };
  for (const Case& c : cases) {
    const QVLanguageFiles files = QVLanguageChoice::forBit(c.bit);
    EXPECT_EQ(files.code, c.code) << c.bit;
    EXPECT_EQ(files.xmlFile, c.xml) << c.bit;
    EXPECT_EQ(files.qtFile, c.qt) << c.bit;
  }
}

TEST(CustomizeKeys, AbsentGroupGivesTheDefaults) {
  CustomizeHome h;
  const QVCustomizeKeys keys = QVCustomizeStep::apply(h.ini);
  EXPECT_EQ(*GlobalArg::companyName(), "quorvane");
  EXPECT_EQ(h.settings().m_companyName, "quorvane");
  EXPECT_EQ(h.settings().m_version, "1.0.0");
  EXPECT_FALSE(h.settings().m_completeVersion);
  EXPECT_FALSE(keys.alarmSound);
  // The default language written to the file is 1, the bit the table above maps to ENU.
  EXPECT_EQ(h.fileValue("function-customize/LanguageDefault").toUInt(), 1u);
  EXPECT_EQ(h.fileValue("function-customize/AlarmSound").toBool(), false);
}

TEST(CustomizeKeys, KeysOfTheFileAreTaken) {
  CustomizeHome h;
  {
    // The inner scope ends the QSettings object, which writes its keys to the file before the step
    // reads them.
    QSettings file(h.ini, QSettings::IniFormat);
    file.setValue("function-customize/company_name", "quorvane");
    file.setValue("function-customize/AlarmSound", true);
    file.setValue("function-customize/LanguageCurrent", 8);
    file.setValue("function-customize/version", "2.3.4");
    file.setValue("function-customize/complete_version", true);
  }
  QVCustomizeStep::apply(h.ini);
  EXPECT_EQ(h.settings().m_version, "2.3.4");
  EXPECT_TRUE(h.settings().m_completeVersion);
  EXPECT_TRUE(h.fileValue("function-customize/AlarmSound").toBool());
  // Only LanguageCurrent was written, as 8; the step carries that number over into
  // LanguageDefault.
  EXPECT_EQ(h.fileValue("function-customize/LanguageDefault").toUInt(), 8u);
}

TEST(LanguageChoice, MergedLanguageIsChosenButTheDefaultKeepsTheFormerOne) {
  CustomizeHome h;
  // The temporary QSettings is destroyed at the end of this statement, so the key is stored before
  // the next line runs.
  QSettings(h.ini, QSettings::IniFormat).setValue("function-customize/LanguageCurrent", 1);
  QVCustomizeStep::apply(h.ini);
  // What a merged backup settings file does to the current language.
  QVAppSettingItemBase::settings()->setValue("function-customize/LanguageCurrent", 2u);
  QTranslator translator;
  const QVLanguageFiles files = QVLanguageChoice::choose(QCoreApplication::applicationDirPath(), translator);
  EXPECT_EQ(files.code, "CHS");
  EXPECT_EQ(h.settings().m_languageCode, "CHS");
  EXPECT_TRUE(translator.isEmpty()) << "no Qt translation file is shipped: nothing loaded, nothing reported";
  // The step stored 1 as the default while the current language was 1; choosing by the later value
  // 2 must not touch it.
  EXPECT_EQ(h.fileValue("function-customize/LanguageDefault").toUInt(), 1u);
  // No CHS file is shipped: the table stays empty, the start goes on.
  EXPECT_TRUE(LoadStringFromID(1163).isEmpty());
}

TEST(LanguageChoice, EnglishLoadsTheShippedTable) {
  CustomizeHome h;
  // Text that does not convert to a number must end in English, not in a failed start.
  QSettings(h.ini, QSettings::IniFormat).setValue("function-customize/LanguageCurrent", "not a number");
  QVCustomizeStep::apply(h.ini);
  QTranslator translator;
  EXPECT_EQ(QVLanguageChoice::choose(QCoreApplication::applicationDirPath(), translator).code, "ENU");
  EXPECT_EQ(h.settings().m_languageCode, "ENU");
  EXPECT_EQ(LoadStringFromID(1163), "Repairing local record files: %1 of %2");
}

}  // namespace
}  // namespace qvtest
