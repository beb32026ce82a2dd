// The merge of a backed-up database into the current one, on files made from
// the shipped default.db and checked with the sqlite3 command line: which rows
// go in and how, what a failure leaves behind (the live file byte for byte as
// it was), and a merge killed halfway in a child process.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <string>
#include <utility>
#include <vector>

#include "settings/CMergerCfgAndDatabase.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "support/qt/SqliteShell.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// A file that is missing or cannot be opened gives an empty array, the same as an empty file.
// Comparisons that must tell these apart need a check of their own that the file exists.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows a query prints, one per line, columns split by "|".
QString query(const QString& db, const char* sql) {
  // A failing query gives its error as text instead of stopping the test, so the comparison with
  // the expected rows fails and shows what sqlite3 said.
  const SqliteResult r = sqlite3(db, QString::fromUtf8(sql));
  return r.exitCode == 0 ? r.rows().join('\n') : QStringLiteral("<error: %1>").arg(r.err.trimmed());
}

// A database made from the shipped default.db, then sql run on it.
void makeDatabase(const QString& path, const char* sql) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QFile::copy does not overwrite, so the path must not exist yet.
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), path));
  // The copy takes over the permissions of the shipped file, which may be read-only; sqlite3 and
  // the merge need to write to it.
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
  if (sql) {
    const SqliteResult r = sqlite3(path, QString::fromUtf8(sql));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
}

// The paths of one test, all in its own temporary folder. dir must stay the first member: members
// are initialised in the order they are declared, and both paths are built from it. Neither
// database file exists until a test makes it.
struct MergeFiles {
  TempDir dir;
  QString live = QString::fromStdString(dir.file("qvclient.db"));
  QString backup = QString::fromStdString(dir.file("backup/qvclient.db"));
  QStringList workingCopies() const {
    // Matches both the working copy, qvclient.db.merging, and the journal that SQLite keeps beside
    // it, qvclient.db.merging-journal.
    return QDir(QString::fromStdString(dir.path().string())).entryList({QStringLiteral("*.merging*")});
  }
};

// Gone: neither the backup nor a .failed file is there. SetAside: the backup now has the name with
// .failed added. SetAsideSecond: that name was taken, so it got .failed-2. Kept: it is still in
// place, unchanged.
enum class BackupAfter { Gone, SetAside, SetAsideSecond, Kept };

// One row of the table: how the two databases are made, the arguments of the merge and what must
// be true afterwards. At most one of backupSql and backupText is set in a row.
struct DbCase {
  const char* name;
  const char* liveSql;    // run on a copy of default.db; nullptr: no current database
  const char* backupSql;  // the same for the backup; nullptr: see backupText
  const char* backupText; // the backup's whole text instead; both nullptr: no backup
  bool removeBackup;
  // The answer of the merge. True does not mean that rows went in: a backup that is no database
  // also gives true, with the live file untouched and the backup set aside.
  bool expected;
  // Looked at only when the row has a current database; without one, the test checks that none was
  // made.
  bool liveUntouched;  // the live file's bytes as before
  BackupAfter backupAfter;
  // Query on the live file after the merge and what it prints; an expected
  // text "=" means: what the same query printed on the backup before.
  std::vector<std::pair<const char*, const char*>> checks;
};

// One user with ID 1, so a backup user with ID 2 is a new row, and a count of 1 after a failed
// merge shows that nothing stayed behind.
const char kAdmin[] = "INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0);";
// TView made again at the end of the backup with a column more than the
// current table has: the tables before it merge first, then it fails.
const char kExtraColumn[] =
    "INSERT INTO TUser(ID, Name) VALUES(2, 'op'); INSERT INTO TSystemLog(Content) VALUES('backup');"
    "DROP TABLE TView; CREATE TABLE TView(ID INTEGER PRIMARY KEY, Name TEXT, ScreenIndex INTEGER, Time INTEGER,"
    " CruisePlanID INTEGER, Layout TEXT); INSERT INTO TView VALUES(1, 'v', 0, 0, -1, '2x2');";
// A SQLite database starts with a fixed header text, which this lacks, so SQLite refuses to read
// it.
const char kNotADatabase[] = "This is a text file, not a database.\nThis is a text file, not a database.\n";

// Rows are matched by key and columns by name. With user 1 "admin" in the live file, the backup's
// user 1 "former" is dropped and user 2 "op" goes in. A column the backup table lacks takes its
// default: device 4 "gate" gets ChannelNum 0 and encode 1. A NULL stays NULL in TEmapObject, but
// in TUser the NULL name becomes an empty text and the NULL type 1. One refused row, such as the
// NULL UserID, undoes the whole merge, including the user before it.
const DbCase kDbCases[] = {
    {"NoBackupChangesNothing", kAdmin, nullptr, nullptr, true, true, true, BackupAfter::Gone, {}},
    {"RowsOfSharedTablesGoIn", kAdmin,
     "INSERT INTO TUser(ID, Name, Type, Password) VALUES(2, 'op', 1, 'h');"
     "INSERT INTO TDevice(ID, Name, Address, Port) VALUES(7, 'cam', '10.0.0.7', 34567);"
     "INSERT INTO TSystemLog(ID, Content, Comment) VALUES(3, 'start', 'c');",
     nullptr, true, true, false, BackupAfter::Gone,
     {{"SELECT ID, Name, Type, Password FROM TUser ORDER BY ID", "1|admin|0|\n2|op|1|h"},
      {"SELECT ID, Name, Address, Port, ChannelNum FROM TDevice", "7|cam|10.0.0.7|34567|0"},
      {"SELECT ID, Content, Comment FROM TSystemLog", "3|start|c"},
      {"SELECT seq FROM sqlite_sequence WHERE name = 'TDevice'", "7"}}},
    {"RowsWhoseKeyIsPresentKeepTheCurrentValues",
     "INSERT OR REPLACE INTO TGroup(ID, Name, parentID) VALUES(1, 'Root', 0);"
     "INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0);",
     "INSERT OR REPLACE INTO TGroup(ID, Name, parentID) VALUES(1, 'Old root', 0), (2, 'Hall', 1);"
     "INSERT INTO TUser(ID, Name, Type) VALUES(1, 'former', 0), (2, 'op', 1);",
     nullptr, true, true, false, BackupAfter::Gone,
     {{"SELECT ID, Name, Path FROM TGroup ORDER BY ID", "1|Root|/1/\n2|Hall|/1/2/"},
      {"SELECT ID, Name FROM TUser ORDER BY ID", "1|admin\n2|op"}}},
    {"TablesNamedOldAreSkipped",
     "CREATE TABLE TUserOld(ID INTEGER, Name TEXT); CREATE TABLE THolder(ID INTEGER);",
     "CREATE TABLE TUserOld(ID INTEGER, Name TEXT); CREATE TABLE THolder(ID INTEGER);"
     "INSERT INTO TUserOld VALUES(1, 'a'); INSERT INTO THolder VALUES(1);"
     "INSERT INTO TDevice(ID, Name) VALUES(1, 'c');",
     nullptr, true, true, false, BackupAfter::Gone,
     {{"SELECT (SELECT count(*) FROM TUserOld), (SELECT count(*) FROM THolder), (SELECT count(*) FROM TDevice)",
       "0|0|1"}}},
    {"ReorderedAndMissingColumnsGoByName", kAdmin,
     "DROP TABLE TDevice;"
     "CREATE TABLE TDevice(P2PID TEXT, Port INTEGER, Address TEXT, Name TEXT, ID INTEGER PRIMARY KEY);"
     "INSERT INTO TDevice VALUES('p2p-1', 9000, '10.1.1.1', 'gate', 4);",
     nullptr, true, true, false, BackupAfter::Gone,
     {{"SELECT ID, Name, Address, Port, P2PID, ChannelNum, encode FROM TDevice", "4|gate|10.1.1.1|9000|p2p-1|0|1"}}},
    {"ExtraColumnFailsAndLeavesTheLiveFileAlone", kAdmin, kExtraColumn, nullptr, true, false, true,
     BackupAfter::SetAside, {{"SELECT count(*) FROM TUser", "1"}, {"SELECT count(*) FROM TSystemLog", "0"}}},
    {"FailedMergeWithoutRemovalKeepsTheBackup", kAdmin, kExtraColumn, nullptr, false, false, true, BackupAfter::Kept,
     {}},
    {"RefusedRowFailsTheMerge", kAdmin,
     "INSERT INTO TUser(ID, Name) VALUES(2, 'op');"
     "DROP TABLE TChannelRight;"
     "CREATE TABLE TChannelRight(ID INTEGER PRIMARY KEY, UserID INTEGER, GroupChannelID INTEGER);"
     "INSERT INTO TChannelRight VALUES(1, NULL, 3);",
     nullptr, true, false, true, BackupAfter::SetAside, {}},
    {"NullsStayNullOrTakeTheColumnDefault", kAdmin,
     "INSERT INTO TEmap(ID, Name) VALUES(1, 'floor');"
     "INSERT INTO TEmapObject(ID, EmapID, Type, ChannelID, LinkMapID) VALUES(1, 1, 1, NULL, 5);"
     "INSERT INTO TLocalRecordFileInfo(ID) VALUES(1);"
     "DROP TABLE TUser; CREATE TABLE TUser(ID INTEGER PRIMARY KEY, Name TEXT, Type INTEGER, Password TEXT);"
     "INSERT INTO TUser VALUES(2, NULL, NULL, 'h');",
     nullptr, true, true, false, BackupAfter::Gone,
     {{"SELECT quote(ChannelID), quote(LinkMapID) FROM TEmapObject", "NULL|5"},
      {"SELECT quote(GroupDevId), quote(filePath), quote(Factory) FROM TLocalRecordFileInfo", "NULL|NULL|NULL"},
      {"SELECT ID, quote(Name), Type FROM TUser ORDER BY ID", "1|'admin'|0\n2|''|1"}}},
    {"HostileTextValuesArriveAsTheyWere", kAdmin,
     "INSERT INTO TDevice(ID, Name, Address, User, Password) VALUES"
     "(1, 'O''Brien''); DROP TABLE TUser; --', 'a' || char(10) || 'b', 'Kamera 東京', x'00ff'),"
     "(2, '%1 ?', '\"; DELETE FROM TDevice; --', '', 3.5);",
     nullptr, true, true, false, BackupAfter::Gone,
     {{"SELECT ID, hex(Name), hex(Address), hex(User), quote(Password) FROM TDevice ORDER BY ID", "="},
      {"SELECT count(*) FROM TUser", "1"}}},
    {"HostileTableNamesAreQuotedOrSkipped",
     "CREATE TABLE \"we\"\"ird'name\"(\"co\"\"l\" TEXT, n INTEGER);",
     "CREATE TABLE \"we\"\"ird'name\"(\"co\"\"l\" TEXT, n INTEGER);"
     "INSERT INTO \"we\"\"ird'name\" VALUES('x''y', 3);"
     "CREATE TABLE \"TUser\"\"; DROP TABLE TDevice; --\"(a);"
     "INSERT INTO \"TUser\"\"; DROP TABLE TDevice; --\" VALUES(1);",
     nullptr, true, true, false, BackupAfter::Gone,
     {{"SELECT \"co\"\"l\", n FROM \"we\"\"ird'name\"", "x'y|3"},
      {"SELECT count(*) FROM sqlite_master WHERE name IN ('TDevice', 'TUser')", "2"},
      {"SELECT count(*) FROM sqlite_master WHERE name LIKE 'TUser\"%'", "0"}}},
    {"BackupThatIsNoDatabaseIsSetAside", kAdmin, nullptr, kNotADatabase, true, true, true, BackupAfter::SetAside, {}},
    {"AnEarlierFailedBackupIsNotReplaced", kAdmin, nullptr, kNotADatabase, true, true, true,
     BackupAfter::SetAsideSecond, {}},
    {"NoCurrentDatabaseKeepsTheBackupAside", nullptr, "INSERT INTO TUser(ID, Name) VALUES(2, 'op');", nullptr, true,
     true, true, BackupAfter::SetAside, {}},
};

// Lets googletest name the case in a failure instead of printing the bytes of the struct.
void PrintTo(const DbCase& c, std::ostream* os) { *os << c.name; }

class MergeDatabase : public ::testing::TestWithParam<DbCase> {};

// The order matters: make the files, work out the expected answers, take the bytes, merge, then
// compare. A merge may delete or rename the backup, so whatever is needed from it has to be read
// before.
TEST_P(MergeDatabase, Case) {
  const DbCase& c = GetParam();
  MergeFiles f;
  if (c.liveSql) makeDatabase(f.live, c.liveSql);
  if (c.backupSql) makeDatabase(f.backup, c.backupSql);
  if (c.backupText) {
    QDir().mkpath(QFileInfo(f.backup).absolutePath());
    // Closed at the end of this block, so the text is written out before the bytes are taken
    // below.
    QFile file(f.backup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.backupText);
  }
  const QString earlierFailed = f.backup + QStringLiteral(".failed");
  // Takes the .failed name beforehand, so that the merge has to find another one and leave this
  // file as it is.
  if (c.backupAfter == BackupAfter::SetAsideSecond) {
    QFile file(earlierFailed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier");
  }
  // Runs parallel to c.checks: entry i is the answer expected from query i.
  std::vector<QString> expected;
  for (const auto& check : c.checks) {
    // For "=" the backup itself gives the expected text. The row with hostile values uses this
    // with hex() and quote(), since a line feed or a "|" inside a value would otherwise blur the
    // rows and columns printed.
    expected.push_back(QString::fromUtf8(check.second) == QLatin1String("=") ? query(f.backup, check.first)
                                                                              : QString::fromUtf8(check.second));
  }
  const QByteArray liveBefore = fileBytes(f.live);
  // A merge that puts a new file in place of the live one must give it the same permissions.
  const QFile::Permissions permissionsBefore = QFile::permissions(f.live);
  const QByteArray backupBefore = fileBytes(f.backup);

  EXPECT_EQ(CMergerCfgAndDatabase::MergerDatabase(f.live, f.backup, c.removeBackup), c.expected);

  if (c.liveSql) {
    // SQLite prints the single line "ok" when it finds no damage. This holds for merges that fail
    // as well.
    EXPECT_EQ(query(f.live, "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(QFile::permissions(f.live), permissionsBefore);
    if (c.liveUntouched) {
      EXPECT_TRUE(fileBytes(f.live) == liveBefore) << "the live file was changed";
    }
  } else {
    EXPECT_FALSE(QFileInfo::exists(f.live)) << "a current database was made";
  }
  // The checks run after failed merges too. In the row with the extra column, the counts 1 and 0
  // show that the tables merged before the failure left nothing in the live file.
  for (size_t i = 0; i < c.checks.size(); ++i) {
    EXPECT_EQ(query(f.live, c.checks[i].first), expected[i]) << c.checks[i].first;
  }
  // No working copy or journal may stay, whether the merge succeeded or failed.
  EXPECT_TRUE(f.workingCopies().isEmpty()) << f.workingCopies().join(' ').toStdString();

  // Two missing files would compare as equal, both being empty arrays. This makes a SetAside row
  // without a backup fail instead of passing.
  const bool hadBackup = c.backupSql || c.backupText;
  switch (c.backupAfter) {
    case BackupAfter::Gone:
      EXPECT_FALSE(QFileInfo::exists(f.backup));
      // A merged backup is deleted, not put aside under the other name.
      EXPECT_FALSE(QFileInfo::exists(earlierFailed));
      break;
    case BackupAfter::Kept:
      EXPECT_TRUE(fileBytes(f.backup) == backupBefore);
      break;
    case BackupAfter::SetAside:
      EXPECT_FALSE(QFileInfo::exists(f.backup));
      EXPECT_TRUE(hadBackup && fileBytes(earlierFailed) == backupBefore) << "the backup is not kept as .failed";
      break;
    case BackupAfter::SetAsideSecond:
      EXPECT_FALSE(QFileInfo::exists(f.backup));
      // The earlier failed backup keeps its content, and the new one goes beside it with -2 added.
      EXPECT_EQ(fileBytes(earlierFailed), QByteArray("earlier"));
      EXPECT_TRUE(fileBytes(earlierFailed + QStringLiteral("-2")) == backupBefore);
      break;
  }
}

// The names become parts of the test names, so each must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MergeDatabase, ::testing::ValuesIn(kDbCases),
                         [](const ::testing::TestParamInfo<DbCase>& info) { return std::string(info.param.name); });

// The first merge removes the backup, so the second finds none. It must still answer true and
// leave the file the same to the byte.
TEST(MergeDatabaseRuns, ASecondStartMergesNothing) {
  MergeFiles f;
  makeDatabase(f.live, kAdmin);
  makeDatabase(f.backup, "INSERT INTO TUser(ID, Name) VALUES(2, 'op');");
  ASSERT_TRUE(CMergerCfgAndDatabase::MergerDatabase(f.live, f.backup, true));
  const QByteArray merged = fileBytes(f.live);
  EXPECT_EQ(query(f.live, "SELECT count(*) FROM TUser"), QStringLiteral("2"));
  EXPECT_TRUE(CMergerCfgAndDatabase::MergerDatabase(f.live, f.backup, true));
  EXPECT_TRUE(fileBytes(f.live) == merged);
}

// What a merge killed before it finished leaves beside the live file (a
// working copy with a journal) is thrown away by the next merge, never
// played into anything.
TEST(MergeDatabaseRuns, LeftoverWorkingCopyIsReplaced) {
  MergeFiles f;
  makeDatabase(f.live, kAdmin);
  makeDatabase(f.backup, "INSERT INTO TUser(ID, Name) VALUES(2, 'op');");
  // User 3 exists only in this leftover. If the merge went on with the old working copy instead of
  // a new one, "3|stale" would show up in the rows below.
  makeDatabase(f.live + QStringLiteral(".merging"), "INSERT INTO TUser(ID, Name) VALUES(3, 'stale');");
  {
    // SQLite looks for a journal under the database name with -journal added and may play it back
    // when it opens that database. The block closes the file before the merge starts.
    QFile journal(f.live + QStringLiteral(".merging-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(4096, '\x5a'));
  }
  ASSERT_TRUE(CMergerCfgAndDatabase::MergerDatabase(f.live, f.backup, true));
  EXPECT_EQ(query(f.live, "SELECT ID, Name FROM TUser ORDER BY ID"), QStringLiteral("1|admin\n2|op"));
  EXPECT_EQ(query(f.live, "PRAGMA integrity_check"), QStringLiteral("ok"));
  EXPECT_TRUE(f.workingCopies().isEmpty());
}

// A merge killed by SIGKILL in the middle of its transaction: the live file
// is as it was (sqlite3 finds it whole, with its own rows only), the backup
// is still there for the next start, and that start merges it in full.
TEST(MergeDatabaseRuns, KilledHalfwayLeavesTheLiveDatabaseWhole) {
  // Enough rows that the transaction is still running when the kill arrives: the random text alone
  // is 48 characters a row, about 14.4 MB in all. With far fewer, the child could finish first.
  constexpr int kBackupRows = 300000;
  MergeFiles f;
  // The live IDs are 1000001 to 1000010 and the backup's 1 to 300000, so no keys clash and every
  // row counts in the totals below.
  makeDatabase(f.live,
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)"
               " INSERT INTO TSystemLog(ID, Content, Comment) SELECT 1000000 + i, 'live', 'live' FROM n;");
  const std::string backupSql =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kBackupRows) +
      ") INSERT INTO TSystemLog(ID, HappenTime, Content, Comment) SELECT i, '2024-01-01 00:00:00',"
      " hex(randomblob(24)), 'backup' FROM n;";
  makeDatabase(f.backup, backupSql.c_str());
  const QByteArray liveBefore = fileBytes(f.live);
  // The transaction runs on the working copy, so the journal to wait for has the name of that
  // copy, not of the live file.
  const QString journal = f.live + QStringLiteral(".merging-journal");

  QProcess child;
  // The child writes straight to the output of the test, so its messages are seen and no pipe has
  // to be read.
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QString::fromUtf8(qvtest::BuildPath("QV_MERGE_CHILD")), {f.live, f.backup});
  ASSERT_TRUE(child.waitForStarted(10000));
  // The merge's transaction writes once its journal exists.
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(journal) || child.state() == QProcess::NotRunning; }, 60000));
  child.kill();  // SIGKILL
  // The child has to be gone before the files are compared.
  ASSERT_TRUE(child.waitForFinished(10000));
  // A process ended by a signal counts as CrashExit. A merge that finished by itself stops the
  // test here, because the checks below would then say nothing about a kill.
  ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the merge ended before it was killed";

  EXPECT_TRUE(fileBytes(f.live) == liveBefore) << "the live file was changed";
  EXPECT_EQ(query(f.live, "PRAGMA integrity_check"), QStringLiteral("ok"));
  // Both numbers matter: the count is still 10, and a single backup row would bring the lowest ID
  // below 1000001.
  EXPECT_EQ(query(f.live, "SELECT count(*), min(ID) FROM TSystemLog"), QStringLiteral("10|1000001"));
  // The backup may go only after a finished merge; otherwise its rows would be lost here.
  EXPECT_TRUE(QFileInfo::exists(f.backup));

  // The next start.
  ASSERT_TRUE(CMergerCfgAndDatabase::MergerDatabase(f.live, f.backup, true));
  EXPECT_EQ(query(f.live, "PRAGMA integrity_check"), QStringLiteral("ok"));
  // 300000 from the backup and 10 live ones make 300010, so nothing is missing or doubled after
  // the broken first try.
  EXPECT_EQ(query(f.live, "SELECT count(*) FROM TSystemLog"), QString::number(kBackupRows + 10));
  EXPECT_FALSE(QFileInfo::exists(f.backup));
  // The second merge also clears what the killed one left behind.
  EXPECT_TRUE(f.workingCopies().isEmpty());
}

}  // namespace
}  // namespace qvtest
