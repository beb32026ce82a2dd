/*
 * Sets up the surroundings of a local files test in two layers. prepare() makes what the whole run
 * shares: the home, the program name and the text lookup. SetUp then points the folders at the
 * test's own directory, writes the settings and installs a fresh notice recorder, which TearDown
 * removes from the registry again.
 */
#include "localplayback/files/LocalFilesTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "localplayback/support/FileFolders.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "support/qt/ProgramTexts.h"
#include "support/qt/TemporaryHome.h"

namespace lftest {

class LocalFilesTest::Notices : public QVNoticeApi {
 public:
  void notify(QVNoticeType, const QString& text) override { texts << text; }
  void supportFaceAlarmResp() override {}
  QStringList texts;
};

void prepare() {
  // Set before the work, so a failed check below is not tried again. The static home lasts until
  // the program ends.
  static bool done = false;
  if (done) return;
  done = true;
  static qvtest::TemporaryHome home;
  *GlobalArg::programName() = QStringLiteral("qvlocalfilestest");
  // The program's own texts: notices read as the operator reads them.
  static const QHash<int, QString> texts = qvtest::programTexts();
  ASSERT_FALSE(texts.isEmpty());
  // An id missing from the table reads as its number, so 12 gives "#12".
  setTextLookup([](int id) { return texts.value(id, QStringLiteral("#%1").arg(id)); });
}

void LocalFilesTest::SetUp() {
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(lptest::useFileFolders(picture, video));
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  QVAppSettings* settings = QVAppSettings::instance();
  store->setValue(settings->recordType.key(), 2);
  store->setValue(settings->captureType.key(), 2);
  // A new recorder for each test, so notices() starts empty.
  m_notices = std::make_shared<Notices>();
  ServiceRegistry::instance().install<QVNoticeApi>(m_notices);
}

void LocalFilesTest::TearDown() { ServiceRegistry::instance().remove<QVNoticeApi>(); }

const QStringList& LocalFilesTest::notices() const { return m_notices->texts; }

void LocalFilesTest::write(const QString& path, qint64 bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(QByteArray(int(bytes), 'f')), bytes);
}

// Hidden entries are listed so that a leftover hidden file of a copy is noticed.
QStringList LocalFilesTest::namesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace lftest
