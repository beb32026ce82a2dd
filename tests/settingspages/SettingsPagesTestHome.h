// What the settings pages' tests share: the program runs in a temporary home
// (the core's test home) with the widgets' services and the English texts,
// and a database made from the shipped default.db beside the settings file.
// Each test starts from an empty settings file in account mode with no
// edition flag, no current user and GPU decoding unsupported.
#pragma once

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QVariant>
#include <ostream>

class QVUser;

namespace qvtest {

class SettingsPagesTest : public ::testing::Test {
 public:
  static QString iniPath();
  static QString dbPath();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the values into the store and the file, as an earlier run left them.
  static void store(const QMap<QString, QVariant>& values);
  // Writes pending changes to the settings file.
  static void syncFile();
  // The settings file as it is on disk: every key with its text.
  static QMap<QString, QString> fileKeys();
  // An account in TUser, made the current user (owned by the fixture).
  QVUser* addCurrentUser(const QString& name, bool autoLogin);

 private:
  QVUser* m_user = nullptr;
};

// The text of a text id in the English table.
QString text(int id);

}  // namespace qvtest

// Readable failures for the texts the tests compare.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
