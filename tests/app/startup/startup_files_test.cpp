// The settings file and the database at start-up, on real files checked with
// the sqlite3 command line: a first start gets a copy of the shipped
// database, the backups are made and restored from, a missing or unreadable
// shipped database is an error (never an empty database), and the backup
// folder is merged without ever losing the live database.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/startup/QVStartupFiles.h"
#include "support/TempDir.h"
#include "support/qt/SqliteShell.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// Runs the start-up file handling on real files in a temporary folder and inspects the results
// with file digests, QSettings and the sqlite3 command line. Folders lays out the paths and hands
// out a new QVStartupFiles for each call, so that repeated calls act like repeated starts over the
// same files. Pairing with the backups comes first, because it provides the live database that a
// later merge of the backup folder works on. Digests show whether a file changed at all, and a
// file that cannot be opened gives an empty digest.
QByteArray digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The ASSERT macro needs a function returning void and leaves only this helper, not the calling
// test. The bytes reach the disk when the QFile is destroyed on return.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Only the config folder is created; the backup folder is just a path until a test makes it, which
// is how the last test gets a start without one. The temporary folder is declared first, so it is
// removed after everything else.
struct Folders {
  Folders() {
    root = QString::fromStdString(dir.path().string());
    config = root + "/config/qvclient";
    QDir().mkpath(config);
    backup = root + "/data/qvclient/backup";
    settings = config + "/qvclient.ini";
    database = config + "/qvclient.db";
  }
  // The shipped database can be swapped for a missing or broken one, while the settings and backup
  // paths stay those of this folder.
  QVStartupFiles files(const QString& shipped = QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB"))) const {
    return QVStartupFiles(settings, shipped, backup);
  }
  TempDir dir;
  QString root, config, backup, settings, database;
};

TEST(StartupFiles, NamesFollowTheSettingsFile) {
  EXPECT_EQ(QVStartupFiles::databasePathFor("/c/qvclient.ini"), "/c/qvclient.db");
  EXPECT_EQ(QVStartupFiles::databasePathFor("/c.ini/qvclient.ini"), "/c.ini/qvclient.db") << "only the end changes";
  // The backup name puts Ex before the extension, so the settings file and the database keep
  // separate backups in the same folder.
  EXPECT_EQ(QVStartupFiles::backupPathFor("/c/qvclient.ini"), "/c/qvclientEx.ini");
  EXPECT_EQ(QVStartupFiles::backupPathFor("/c/qvclient.db"), "/c/qvclientEx.db");
}

TEST(StartupFiles, FirstStartCopiesTheShippedDatabaseAndKeepsABackup) {
  Folders f;
  QVStartupFiles files = f.files();
  ASSERT_TRUE(files.pairWithBackups()) << files.error().toStdString();
  EXPECT_EQ(files.databasePath(), f.database);
  EXPECT_EQ(sqlite3Value(f.database, "SELECT count(*) FROM sqlite_master WHERE name='TUser'"), "1");
  EXPECT_EQ(sqlite3Value(f.database, "SELECT count(*) FROM TUser"), "0");
  // The mask keeps the read bits of group and others and the write bit of others; none may be set
  // on the database that holds the accounts.
  EXPECT_EQ(QFileInfo(f.database).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
  EXPECT_TRUE(QFileInfo::exists(f.config + "/qvclientEx.db"));
  // No partial copy may stay beside the finished database.
  EXPECT_FALSE(QFileInfo::exists(f.database + ".part"));
  EXPECT_FALSE(QFileInfo::exists(f.settings)) << "the settings file is made by the settings object, later";
}

TEST(StartupFiles, BackupsAreMadeOnceAndRestoreMissingFiles) {
  Folders f;
  // The temporary QSettings writes the file when it is destroyed, at the end of this statement, so
  // the pairing below finds a settings file to back up.
  QSettings(f.settings, QSettings::IniFormat).setValue("gen/a", 1);
  ASSERT_TRUE(QFile::copy(qvtest::BuildPath("QV_DEFAULT_DB"), f.database));
  ASSERT_TRUE(f.files().pairWithBackups());
  EXPECT_EQ(digest(f.config + "/qvclientEx.ini"), digest(f.settings));
  EXPECT_EQ(digest(f.config + "/qvclientEx.db"), digest(f.database));

  // A backup is never refreshed.
  const QByteArray firstBackup = digest(f.config + "/qvclientEx.db");
  // The new row makes the live database differ from its backup, so a refreshed backup would show
  // as a changed digest.
  ASSERT_EQ(sqlite3(f.database, "INSERT INTO TGroup(ID, Name, parentID) VALUES(7, 'Hall', 0)").exitCode, 0);
  ASSERT_TRUE(f.files().pairWithBackups());
  EXPECT_EQ(digest(f.config + "/qvclientEx.db"), firstBackup);

  // Missing main files come back from their backups, not from the shipped database.
  ASSERT_TRUE(QFile::remove(f.settings));
  ASSERT_TRUE(QFile::remove(f.database));
  // The row goes into the backup alone. The shipped database lacks it, so finding Yard in the
  // restored database proves where the copy came from.
  ASSERT_EQ(sqlite3(f.config + "/qvclientEx.db", "INSERT INTO TGroup(ID, Name, parentID) VALUES(8, 'Yard', 0)").exitCode,
            0);
  ASSERT_TRUE(f.files().pairWithBackups());
  EXPECT_EQ(QSettings(f.settings, QSettings::IniFormat).value("gen/a").toInt(), 1);
  EXPECT_EQ(sqlite3Value(f.database, "SELECT Name FROM TGroup WHERE ID=8"), "Yard");
}

TEST(StartupFiles, MissingOrUnreadableShippedDatabaseIsAnErrorNeverAnEmptyDatabase) {
  Folders f;
  writeFile(f.root + "/garbage.db", QByteArray("this is no database at all, just text"));
  writeFile(f.root + "/empty.db", QByteArray());
  // In turn: no file, a text file, a file of zero bytes and a directory. All four share one
  // folder, so each failure must leave nothing behind, or the next round would find a database and
  // succeed.
  for (const QString& shipped : {f.root + "/absent.db", f.root + "/garbage.db", f.root + "/empty.db", f.root}) {
    QVStartupFiles files = f.files(shipped);
    EXPECT_FALSE(files.pairWithBackups()) << shipped.toStdString();
    // The error has to name the path that failed.
    EXPECT_TRUE(files.error().contains(shipped)) << files.error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.database)) << shipped.toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.database + ".part"));
    EXPECT_FALSE(QFileInfo::exists(f.config + "/qvclientEx.db"));
  }
  // With the database present the shipped one is not needed.
  ASSERT_TRUE(QFile::copy(qvtest::BuildPath("QV_DEFAULT_DB"), f.database));
  EXPECT_TRUE(f.files(f.root + "/absent.db").pairWithBackups());
}

TEST(StartupFiles, BackupFolderIsMergedAndConsumed) {
  Folders f;
  // Pairing first creates the live database that the old one is merged into.
  ASSERT_TRUE(f.files().pairWithBackups());
  QSettings(f.settings, QSettings::IniFormat).setValue("gen/kept", "current");
  QDir().mkpath(f.backup);
  {
    // The scope ends the old settings object, so its keys are in the file before the merge reads
    // it.
    QSettings old(f.backup + "/qvclient.ini", QSettings::IniFormat);
    old.setValue("gen/kept", "old");
    old.setValue("gen/onlyOld", 5);
  }
  ASSERT_TRUE(QFile::copy(qvtest::BuildPath("QV_DEFAULT_DB"), f.backup + "/qvclient.db"));
  ASSERT_EQ(sqlite3(f.backup + "/qvclient.db", "INSERT INTO TGroup(ID, Name, parentID) VALUES(3, 'Old hall', 0)").exitCode,
            0);
  int synced = 0;
  QVStartupFiles files = f.files();
  // The callback must run exactly once when there is something to merge; the last test shows that
  // it does not run when the folder is absent.
  EXPECT_TRUE(files.mergeBackupFolder([&] { ++synced; }));
  EXPECT_EQ(synced, 1);
  QSettings merged(f.settings, QSettings::IniFormat);
  // For a key in both files the current value wins: kept stays "current" and not "old". A key
  // found only in the old file is added, so onlyOld becomes 5.
  EXPECT_EQ(merged.value("gen/kept").toString(), "current");
  EXPECT_EQ(merged.value("gen/onlyOld").toInt(), 5);
  EXPECT_EQ(sqlite3Value(f.database, "SELECT Name FROM TGroup WHERE ID=3"), "Old hall");
  // Both merged files are removed, so the next start does not merge them again.
  EXPECT_FALSE(QFileInfo::exists(f.backup + "/qvclient.ini"));
  EXPECT_FALSE(QFileInfo::exists(f.backup + "/qvclient.db"));
  EXPECT_TRUE(QFileInfo(f.backup).isDir()) << "the folder itself stays";
}

TEST(StartupFiles, BackupDatabaseThatCannotBeMergedLeavesTheLiveOneAsItWas) {
  Folders f;
  ASSERT_TRUE(f.files().pairWithBackups());
  // This row exists only in the live database; losing it would show that the database had been
  // replaced.
  ASSERT_EQ(sqlite3(f.database, "INSERT INTO TGroup(ID, Name, parentID) VALUES(9, 'Live', 0)").exitCode, 0);
  const QByteArray live = digest(f.database);
  QDir().mkpath(f.backup);
  // A table with a column the current one lacks cannot be merged.
  ASSERT_TRUE(QFile::copy(qvtest::BuildPath("QV_DEFAULT_DB"), f.backup + "/qvclient.db"));
  ASSERT_EQ(sqlite3(f.backup + "/qvclient.db",
                    "ALTER TABLE TGroup ADD COLUMN Foreign1 TEXT; INSERT INTO TGroup(ID, Name, parentID, Foreign1) "
                    "VALUES(4, 'Odd', 0, 'x')")
                .exitCode,
            0);
  QVStartupFiles files = f.files();
  // A backup that cannot be merged still counts as success, so it does not stop the start.
  EXPECT_TRUE(files.mergeBackupFolder([] {}));
  EXPECT_EQ(digest(f.database), live) << "the live database is kept, not replaced by the shipped one";
  EXPECT_EQ(sqlite3Value(f.database, "SELECT Name FROM TGroup WHERE ID=9"), "Live");
  // The rejected backup is removed as well, and later starts do not meet it again.
  EXPECT_FALSE(QFileInfo::exists(f.backup + "/qvclient.db"));
}

TEST(StartupFiles, NoBackupFolderMergesNothing) {
  Folders f;
  ASSERT_TRUE(f.files().pairWithBackups());
  const QByteArray live = digest(f.database);
  int synced = 0;
  // An absent folder is a success, not an error, and leaves the database the same byte for byte.
  EXPECT_TRUE(f.files().mergeBackupFolder([&] { ++synced; }));
  EXPECT_EQ(synced, 0);
  EXPECT_EQ(digest(f.database), live);
}

}  // namespace
}  // namespace qvtest
