// The merge of a backed-up settings file: which keys it adds, the language
// rule, and what becomes of the backup. Results are read from the file text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <vector>

#include "settings/CMergerCfgAndDatabase.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace qvtest {
namespace {

// Makes the parent folder first, so that backup/qvclient.ini can be written in a new temporary
// folder. The file is closed on return, so its text is written out before the merge reads it. A
// failed ASSERT leaves only this helper: the calling test goes on.
void writeText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// The value of group/key in an INI text; "<absent>" when it has none.
std::string iniValue(const std::string& text, const std::string& groupAndKey) {
  // The first slash splits the name: "file/DiskFree" gives the header "[file]" and the key
  // "DiskFree=". The equals sign keeps a key from matching a longer one that begins with it.
  const size_t slash = groupAndKey.find('/');
  const std::string group = "[" + groupAndKey.substr(0, slash) + "]";
  const std::string key = groupAndKey.substr(slash + 1) + "=";
  bool inGroup = false;
  for (std::string line : SplitLines(text)) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Every header line sets this afresh, so the same key under another group is not taken.
      inGroup = line == group;
    } else if (inGroup && line.compare(0, key.size(), key) == 0) {
      // The first match wins. A key with nothing after the equals sign gives an empty text, which
      // differs from "<absent>".
      return line.substr(key.size());
    }
  }
  return "<absent>";
}

struct ConfigCase {
  const char* name;
  const char* current;  // text of the current file
  const char* backup;   // nullptr: no backup file
  bool removeBackup;
  std::vector<std::pair<std::string, std::string>> expected;  // key, value in the current file
  bool backupRemains;
};

const char kMask1[] = "[function-customize]\nLanguageMask=1\nLanguageCurrent=1\n[file]\nDiskFree=600\n";

// The language rows treat the mask as bits: 4 is not in mask 1, so LanguageCurrent stays 1, but it
// is in mask 5 (4 + 1), so 4 is taken. With no current language to keep, 4 is added even under
// mask 1.
const ConfigCase kConfigCases[] = {
    {"NoBackupLeavesTheFileAlone", kMask1, nullptr, true,
     {{"function-customize/LanguageCurrent", "1"}, {"file/DiskFree", "600"}, {"gen/autolive", "<absent>"}}, false},
    {"LanguageTheEditionLacksIsNotTaken", kMask1, "[function-customize]\nLanguageCurrent=4\n", true,
     {{"function-customize/LanguageCurrent", "1"}}, false},
    {"LanguageTheEditionOffersIsTaken", "[function-customize]\nLanguageMask=5\nLanguageCurrent=1\n",
     "[function-customize]\nLanguageCurrent=4\n", true, {{"function-customize/LanguageCurrent", "4"}}, false},
    {"MissingLanguageIsAddedWhateverTheMask", "[function-customize]\nLanguageMask=1\n",
     "[function-customize]\nLanguageCurrent=4\n", true, {{"function-customize/LanguageCurrent", "4"}}, false},
    {"OnlyMissingKeysAreAdded", kMask1,
     "[file]\nDiskFree=700\nMaxSize=512\n[gen]\nautolive=true\n[Login]\nLastLoginType=true\n", true,
     {{"file/DiskFree", "600"}, {"file/MaxSize", "512"}, {"gen/autolive", "true"}, {"Login/LastLoginType", "true"}},
     false},
    {"BackupIsKeptWhenAsked", kMask1, "[gen]\nautolive=true\n", false, {{"gen/autolive", "true"}}, true},
    {"DamagedBackupChangesNoValue", kMask1, "\x01\x02[[[\n=\n\xff\xfe", true,
     {{"function-customize/LanguageCurrent", "1"}, {"file/DiskFree", "600"}}, false},
};

// Found by googletest through the namespace of ConfigCase; without it a failing case would be
// printed as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class MergeConfig : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(MergeConfig, Case) {
  const ConfigCase& c = GetParam();
  TempDir dir;
  const QString current = QString::fromStdString(dir.file("qvclient.ini"));
  const QString backup = QString::fromStdString(dir.file("backup/qvclient.ini"));
  writeText(current, c.current);
  if (c.backup) writeText(backup, c.backup);
  // True is expected for every row, also when the backup is missing or damaged.
  EXPECT_TRUE(CMergerCfgAndDatabase::MergerConfig(current, backup, c.removeBackup));
  const std::string text = ReadFile(current.toStdString());
  for (const auto& [key, value] : c.expected) EXPECT_EQ(iniValue(text, key), value) << key;
  EXPECT_EQ(QFileInfo::exists(backup), c.backupRemains);
  // Without a backup the file must stay the same to the byte, not just in the keys listed.
  if (!c.backup) {
    EXPECT_EQ(text, std::string(c.current));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeConfig, ::testing::ValuesIn(kConfigCases),
                         [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvtest
