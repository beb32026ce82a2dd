// The backup of a log result to a spreadsheet, read back with openpyxl: the
// header and every row in order, each cell a string (texts that look like
// formulas or numbers too), a text longer than a cell holds cut, sheets split
// with the header on each, the file put in place only when complete (an
// older file replaced, nothing left behind by a cancel or a failure), with
// the permissions of any new file under the umask, and
// the file name the chosen name gives. The XML log file read with its
// limits: malformed, huge, deep or entity-laden files refused with their
// reason, a good one read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <sys/stat.h>

#include "alarm/log/backup/QVLogBackupJob.h"
#include "alarm/log/backup/QVLogXmlImport.h"
#include "core/files/QVXlsxWriter.h"
#include "support/TempDir.h"
#include "support/qt/XlsxReadBack.h"

namespace qvtest {
namespace {

constexpr int kBackupWaitMs = 120000;

QVector<QVLogRow> numberedRows(int n) {
  QVector<QVLogRow> rows;
  for (int i = 0; i < n; ++i) {
    QVLogRow r;
    r.groupName = QStringLiteral("group %1").arg(i);
    r.deviceName = QStringLiteral("device %1").arg(i);
    r.channelName = QStringLiteral("channel %1").arg(i);
    r.typeText = QStringLiteral("type %1").arg(i);
    r.happenTime = QStringLiteral("2026-12-01 10:00:%1").arg(i % 60, 2, 10, QLatin1Char('0'));
    r.contentText = QStringLiteral("details %1").arg(i);
    rows << r;
  }
  return rows;
}

// Runs a job to its end; its outcome.
struct JobOutcome {
  bool ended = false;
  bool ok = false;
  QString pathOrError;
};

JobOutcome runJob(QVLogBackupJob& job, qint64 rowsPerSheet = 1048576) {
  QSignalSpy finished(&job, &QVLogBackupJob::finished);
  job.start(rowsPerSheet);
  JobOutcome out;
  out.ended = finished.count() > 0 || finished.wait(kBackupWaitMs);
  if (out.ended) {
    out.ok = finished.at(0).at(0).toBool();
    out.pathOrError = finished.at(0).at(1).toString();
  }
  return out;
}

QStringList filesIn(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList texts(const QVector<XlsxCell>& row) {
  QStringList out;
  for (const XlsxCell& c : row) out << c.value;
  return out;
}

TEST(LogBackupTest, EveryCellIsTheTextOfItsRecord) {
  TempDir dir;
  const QString path = QString::fromStdString(dir.file("logs.xlsx"));
  QVector<QVLogRow> rows = numberedRows(3);
  // Texts a spreadsheet program would take for formulas, numbers or dates.
  rows[0].contentText = QStringLiteral("=HYPERLINK(\"http://x\",\"y\")");
  rows[1].contentText = QStringLiteral("+1+2");
  rows[1].typeText = QStringLiteral("@SUM(A1:A2)");
  rows[2].contentText = QStringLiteral("007");
  rows[2].channelName = QStringLiteral("Tür \u6444\u50cf\u673a");
  rows[2].typeText = QString();  // an empty cell stays empty
  QVLogBackupJob job(path, QVLogBackupJob::FirstColumn::Device, rows);
  QSignalSpy progress(&job, &QVLogBackupJob::progress);
  const JobOutcome out = runJob(job);
  ASSERT_TRUE(out.ended);
  ASSERT_TRUE(out.ok) << out.pathOrError.toStdString();
  EXPECT_EQ(out.pathOrError, path);
  EXPECT_GE(progress.count(), 1);
  EXPECT_EQ(progress.last().at(0).toLongLong(), 3);

  const XlsxReadBack book = readXlsx(path);
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  EXPECT_FALSE(book.formulas);
  ASSERT_EQ(book.sheets.size(), 1);
  const auto& sheet = book.sheets.at(0).rows;
  ASSERT_EQ(sheet.size(), 4);
  EXPECT_EQ(texts(sheet.at(0)), QVLogBackupJob::headerRow());
  EXPECT_EQ(texts(sheet.at(1)), QStringList({"device 0", "channel 0", "type 0", "2026-12-01 10:00:00",
                                             "=HYPERLINK(\"http://x\",\"y\")"}));
  EXPECT_EQ(texts(sheet.at(2)).mid(2), QStringList({"@SUM(A1:A2)", "2026-12-01 10:00:01", "+1+2"}));
  EXPECT_EQ(texts(sheet.at(3)), QStringList({"device 2", QStringLiteral("Tür \u6444\u50cf\u673a"), "",
                                             "2026-12-01 10:00:02", "007"}));
  for (const auto& row : sheet)
    for (const XlsxCell& c : row)
      if (!c.value.isEmpty()) {
        EXPECT_EQ(c.kind, "s") << c.value.toStdString();
      }
  EXPECT_EQ(filesIn(QString::fromStdString(dir.path().string())), QStringList({"logs.xlsx"})) << "nothing left beside it";
}

TEST(LogBackupTest, SheetsAreSplitWithTheHeaderOnEach) {
  TempDir dir;
  const QString path = QString::fromStdString(dir.file("split.xlsx"));
  // Sheets of 4 rows: the header and 3 records; 10 records take 4 sheets.
  QVLogBackupJob job(path, QVLogBackupJob::FirstColumn::Group, numberedRows(10));
  const JobOutcome out = runJob(job, 4);
  ASSERT_TRUE(out.ok) << out.pathOrError.toStdString();
  const XlsxReadBack book = readXlsx(path);
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  ASSERT_EQ(book.sheets.size(), 4);
  int record = 0;
  for (const XlsxSheet& sheet : book.sheets) {
    ASSERT_FALSE(sheet.rows.isEmpty());
    EXPECT_EQ(texts(sheet.rows.at(0)), QVLogBackupJob::headerRow()) << sheet.title.toStdString();
    for (int i = 1; i < sheet.rows.size(); ++i, ++record)
      EXPECT_EQ(sheet.rows.at(i).at(0).value, QStringLiteral("group %1").arg(record));
  }
  EXPECT_EQ(record, 10);
  EXPECT_EQ(book.sheets.last().rows.size(), 2);
}

TEST(LogBackupTest, ALongTextIsCutToWhatACellHolds) {
  TempDir dir;
  const QString path = QString::fromStdString(dir.file("long.xlsx"));
  QVXlsxWriter writer(path);
  ASSERT_TRUE(writer.open(QVLogBackupJob::headerRow(), false));
  ASSERT_TRUE(writer.addRow({QString(QVXlsxWriter::kMaxCellChars + 100, QLatin1Char('x')), QStringLiteral("b")}));
  ASSERT_TRUE(writer.commit());
  const XlsxReadBack book = readXlsx(path);
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  ASSERT_EQ(book.rowCount(), 2);
  EXPECT_EQ(book.sheets.at(0).rows.at(1).at(0).value.size(), QVXlsxWriter::kMaxCellChars);
  EXPECT_EQ(book.sheets.at(0).rows.at(1).at(1).value, QStringLiteral("b"));
}

TEST(LogBackupTest, TheFileIsPutInPlaceOnlyWhenComplete) {
  TempDir dir;
  const QString folder = QString::fromStdString(dir.path().string());
  const QString path = folder + QStringLiteral("/old.xlsx");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file");
  }
  // A writer given up (a cancel, an error) leaves the older file as it was.
  {
    QVXlsxWriter writer(path);
    ASSERT_TRUE(writer.open(QVLogBackupJob::headerRow(), false));
    ASSERT_TRUE(writer.addRow({QStringLiteral("a")}));
    QFile during(path);
    ASSERT_TRUE(during.open(QIODevice::ReadOnly));
    EXPECT_EQ(during.readAll(), QByteArray("an older file")) << "untouched while the new one is written";
    writer.abort();
  }
  EXPECT_EQ(filesIn(folder), QStringList({"old.xlsx"}));
  QFile kept(path);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("an older file"));
  kept.close();

  // A completed job replaces it.
  QVLogBackupJob job(path, QVLogBackupJob::FirstColumn::Group, numberedRows(2));
  ASSERT_TRUE(runJob(job).ok);
  EXPECT_EQ(readXlsx(path).rowCount(), 3);
  EXPECT_EQ(filesIn(folder), QStringList({"old.xlsx"}));

  // A cancelled job leaves nothing of its own.
  const QString cancelledPath = folder + QStringLiteral("/cancelled.xlsx");
  QVLogBackupJob cancelled(cancelledPath, QVLogBackupJob::FirstColumn::Group, numberedRows(200000));
  QSignalSpy finished(&cancelled, &QVLogBackupJob::finished);
  cancelled.start();
  cancelled.cancel();
  ASSERT_TRUE(finished.count() > 0 || finished.wait(kBackupWaitMs));
  const bool ok = finished.at(0).at(0).toBool();
  if (!ok) {
    EXPECT_TRUE(finished.at(0).at(1).toString().isEmpty()) << "a cancel is no error";
    EXPECT_FALSE(QFile::exists(cancelledPath));
  }
  for (const QString& name : filesIn(folder))
    EXPECT_TRUE(name == QLatin1String("old.xlsx") || (ok && name == QLatin1String("cancelled.xlsx")))
        << name.toStdString();
}

// Sets the process's umask for a scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
  ~ScopedUmask() { ::umask(m_old); }

 private:
  mode_t m_old;
};

mode_t permissionsOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 07777;
  return info.st_mode & 07777;
}

TEST(LogBackupTest, AFinishedBackupHasThePermissionsOfANewFileUnderTheUmask) {
  TempDir dir;
  const QString folder = QString::fromStdString(dir.path().string());
  for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(002), mode_t(077)}) {
    SCOPED_TRACE(mask);
    const QString name = QString::number(mask, 8);
    const QString path = folder + QStringLiteral("/backup-%1.xlsx").arg(name);
    const QString plain = folder + QStringLiteral("/plain-%1.txt").arg(name);
    ScopedUmask scoped(mask);
    QFile other(plain);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    QVLogBackupJob job(path, QVLogBackupJob::FirstColumn::Group, numberedRows(2));
    ASSERT_TRUE(runJob(job).ok);
    EXPECT_EQ(permissionsOf(path), 0666 & ~mask);
    EXPECT_EQ(permissionsOf(path), permissionsOf(plain)) << "as any other new file";
  }
}

TEST(LogBackupTest, AFolderThatCannotBeWrittenIsAClearFailure) {
  TempDir dir;
  const QString path = QString::fromStdString(dir.path().string()) + QStringLiteral("/missing/logs.xlsx");
  QVLogBackupJob job(path, QVLogBackupJob::FirstColumn::Group, numberedRows(2));
  const JobOutcome out = runJob(job);
  ASSERT_TRUE(out.ended);
  EXPECT_FALSE(out.ok);
  EXPECT_FALSE(out.pathOrError.isEmpty()) << "the failure says what failed";
  EXPECT_FALSE(QFile::exists(path));
}

TEST(LogBackupTest, TheChosenNameGivesTheFile) {
  const struct {
    const char* chosen;
    const char* file;
  } cases[] = {
      {"/home/op/logs", "/home/op/logs.xlsx"},
      {"/home/op/logs.xlsx", "/home/op/logs.xlsx"},
      {"/home/op/logs.2026.12.xlsx", "/home/op/logs.xlsx"},
      {"/home/op.d/logs", "/home/op.d/logs.xlsx"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QVLogBackupJob::backupPath(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.file)) << c.chosen;
}

QVLogXmlImport::Result readXml(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return QVLogXmlImport::read(buffer);
}

TEST(LogXmlImportTest, HostileAndBrokenFilesAreRefusedWithTheirReason) {
  using Outcome = QVLogXmlImport::Outcome;
  const QByteArray laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE Logs [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><Logs><Log><Content>&c;</Content></Log></Logs>";
  const QByteArray external =
      "<?xml version=\"1.0\"?><!DOCTYPE Logs [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<Logs><Log><Content>&x;</Content></Log></Logs>";
  QByteArray deep = "<Logs><Log><Content>";
  for (int i = 0; i < 40; ++i) deep += "<a>";
  for (int i = 0; i < 40; ++i) deep += "</a>";
  deep += "</Content></Log></Logs>";
  QByteArray deepOutside = "<Logs>";
  for (int i = 0; i < 40; ++i) deepOutside += "<x>";
  for (int i = 0; i < 40; ++i) deepOutside += "</x>";
  deepOutside += "</Logs>";
  QByteArray many = "<Logs>";
  for (int i = 0; i <= QVLogXmlImport::kMaxLogs; ++i) many += "<Log/>";
  many += "</Logs>";
  QByteArray huge = "<Logs><Log><Content>";
  huge += QByteArray(int(QVLogXmlImport::kMaxFileBytes), 'x');
  huge += "</Content></Log></Logs>";
  const struct {
    const char* what;
    QByteArray bytes;
    Outcome outcome;
  } cases[] = {
      {"entities within entities", laughs, Outcome::Entities},
      {"an external entity", external, Outcome::Entities},
      {"an undeclared entity", "<Logs><Log><Content>&x;</Content></Log></Logs>", Outcome::Entities},
      {"nesting inside a field", deep, Outcome::TooDeep},
      {"nesting outside the entries", deepOutside, Outcome::TooDeep},
      {"too many entries", many, Outcome::TooMany},
      {"larger than a log file may be", huge, Outcome::TooLarge},
      {"unclosed elements", "<Logs><Log><Content>a</Log></Logs>", Outcome::Malformed},
      {"no XML at all", "\x89PNG\r\n\x1a\n", Outcome::Malformed},
      {"an empty file", "", Outcome::Malformed},
      {"another document", "<Devices><Log/></Devices>", Outcome::NotLogs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QVLogXmlImport::Result r = readXml(c.bytes);
    EXPECT_EQ(int(r.outcome), int(c.outcome)) << r.detail.toStdString();
    EXPECT_TRUE(r.rows.isEmpty());
  }
  EXPECT_EQ(int(QVLogXmlImport::readFile(QStringLiteral("/nonexistent/logs.xml")).outcome), int(Outcome::CannotOpen));
}

TEST(LogXmlImportTest, TheEntriesOfALogFileAreRead) {
  const QByteArray file =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Logs>\n"
      " <Log><HappenTime>2026-12-01 10:00:00</HappenTime><Content>Login &amp; &lt;ok&gt;</Content>"
      "<UserName>admin</UserName><GroupName>Gate</GroupName><GroupChannelName>Cam 1</GroupChannelName>"
      "<Type>Login</Type><Other>skipped</Other></Log>\n"
      " <Log><Content>first</Content><Content>second</Content></Log>\n"
      " <Note>not an entry</Note>\n"
      "</Logs>\n";
  const QVLogXmlImport::Result r = readXml(file);
  ASSERT_EQ(int(r.outcome), int(QVLogXmlImport::Outcome::Read)) << r.detail.toStdString();
  ASSERT_EQ(r.rows.size(), 2);
  const QVLogRow& a = r.rows.at(0);
  EXPECT_EQ(a.happenTime, QStringLiteral("2026-12-01 10:00:00"));
  EXPECT_EQ(a.contentText, QStringLiteral("Login & <ok>"));
  EXPECT_EQ(a.userName, QStringLiteral("admin"));
  EXPECT_EQ(a.groupName, QStringLiteral("Gate"));
  EXPECT_EQ(a.deviceName, QStringLiteral("Gate"));
  EXPECT_EQ(a.channelName, QStringLiteral("Cam 1"));
  EXPECT_EQ(a.typeText, QStringLiteral("Login"));
  EXPECT_EQ(r.rows.at(1).contentText, QStringLiteral("second")) << "a later field of the same name wins";
  EXPECT_EQ(int(readXml("<Logs/>").outcome), int(QVLogXmlImport::Outcome::Read));
}

}  // namespace
}  // namespace qvtest
