/*
 * Gives each settings page test a known starting state: an emptied settings store, no current
 * user, login type 0 and GPU decoding reported as unsupported. The settings object, session state
 * and service locator are process-wide, so values set by one test would otherwise reach the next.
 * Tests put values in through the store, which is synced at once, and read back what reached the
 * disk through a separate copy of the file.
 */
#include "settingspages/SettingsPagesTestHome.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolTip>

#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/services/qvGpuDec.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "widgets/WidgetTestServices.h"
#include "support/BuildPaths.h"

namespace qvtest {

namespace {

// The database the pages' account update reaches, made once before the
// process-wide database thread opens it.
void makeDatabaseOnce() {
  // The static runs the copy once per process, so rows added by one test are still there for the
  // next.
  static const bool made = [] {
    QFile::remove(SettingsPagesTest::dbPath());
    // QFile::copy does not overwrite, hence the removal first; it also carries over the source's
    // permissions, so write access is set explicitly.
    return QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), SettingsPagesTest::dbPath()) &&
           QFile::setPermissions(SettingsPagesTest::dbPath(), QFile::ReadOwner | QFile::WriteOwner);
  }();
  ASSERT_TRUE(made);
}

}  // namespace

QString text(int id) { return coreText(id); }

QString SettingsPagesTest::iniPath() { return QVAppSettings::instance()->fileName(); }

QString SettingsPagesTest::dbPath() {
  QString path = iniPath();
  // Swaps the four-character suffix: "a/app.ini" becomes "a/app.db".
  return path.left(path.size() - 4) + QStringLiteral(".db");
}

void SettingsPagesTest::SetUp() {
  installWidgetServices();
  makeDatabaseOnce();
  QVAppSettings* settings = QVAppSettings::instance();
  QVAppSettingItemBase::settings()->remove(QString());  // every key
  syncFile();
  for (int n = 1; n < QVAppSettings::kEditionFlagCount; ++n) settings->m_editionFlags[n] = false;
  settings->m_languageCode.clear();
  QVSessionState::setLoginType(0);
  Model_ServiceLocator::setCurUser(nullptr);
  qvGpuDec::setSupportGpuDec(false);
}

void SettingsPagesTest::TearDown() {
  QToolTip::hideText();
  QVSessionState::setLoginType(0);
  Model_ServiceLocator::setCurUser(nullptr);
  // The locator's pointer was cleared above, so it does not outlive the user.
  delete m_user;
  m_user = nullptr;
  qvGpuDec::setSupportGpuDec(false);
}

void SettingsPagesTest::store(const QMap<QString, QVariant>& values) {
  for (auto it = values.begin(); it != values.end(); ++it) QVAppSettingItemBase::settings()->setValue(it.key(), it.value());
  syncFile();
}

void SettingsPagesTest::syncFile() { QVAppSettingItemBase::settings()->sync(); }

QMap<QString, QString> SettingsPagesTest::fileKeys() {
  // Qt shares one parsed file between the settings objects of a path; a copy
  // shows what the file holds.
  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("copy.ini"));
  QMap<QString, QString> keys;
  // With no file on disk the result is an empty map, not a failure.
  if (!QFile::exists(iniPath())) return keys;
  EXPECT_TRUE(QFile::copy(iniPath(), copy));
  const QSettings file(copy, QSettings::IniFormat);
  for (const QString& key : file.allKeys()) keys.insert(key, file.value(key).toString());
  return keys;
}

QVUser* SettingsPagesTest::addCurrentUser(const QString& name, bool autoLogin) {
  QVUserTable table;
  auto* user = new QVUser();
  user->Name = name;
  user->Type = 0;
  user->setPlainPassword(QStringLiteral("Secret-1234"));
  user->AutoLogin = autoLogin;
  EXPECT_TRUE(table.addUser(user));
  EXPECT_GT(user->ID, 0);
  // Kept so that TearDown can delete it; the caller must not.
  m_user = user;
  Model_ServiceLocator::setCurUser(user);
  return user;
}

}  // namespace qvtest
