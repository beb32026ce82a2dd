// A spreadsheet file (.xlsx) written row by row through libxlsxwriter in its
// constant-memory mode: every cell a text cell (never a formula, whatever
// it begins with), rows written once and in order, a new sheet with the
// header row again every 1,048,576 rows (a sheet's limit). The file is
// written under a temporary name in the target's folder and renamed into
// place only by commit(), so a failed or cancelled backup leaves no file
// and never a half-written one under the chosen name. The file gets the
// permissions of any new file under the user's umask.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

struct lxw_workbook;
struct lxw_worksheet;

class QVXlsxWriter {
 public:
  static constexpr qint64 kRowsPerSheet = 1048576;
  // A cell holds at most this many characters; a longer text is cut.
  static constexpr int kMaxCellChars = 32767;

  // rowsPerSheet: where sheets are split, the header row included (tests
  // split earlier than a sheet's limit; it is never later).
  explicit QVXlsxWriter(QString path, qint64 rowsPerSheet = kRowsPerSheet);
  ~QVXlsxWriter();
  QVXlsxWriter(const QVXlsxWriter&) = delete;
  QVXlsxWriter& operator=(const QVXlsxWriter&) = delete;

  // Starts the file with the header row of every sheet (none when the
  // header is empty: the rows start at the first); largeFile allows
  // members past 4 GiB in the file's archive.
  bool open(const QStringList& header, bool largeFile = false);
  bool addRow(const QStringList& cells);
  // Writes the file and renames it into place (replacing a file there).
  bool commit();
  // Drops what was written; nothing remains.
  void abort();

  qint64 rowsWritten() const { return m_rows; }
  int sheets() const { return m_sheetCount; }
  QString error() const { return m_error; }

 private:
  bool newSheet();
  bool writeRow(const QStringList& cells);
  bool fail(const QString& what);

  QString m_path;
  qint64 m_rowsPerSheet;
  QString m_tempPath;
  QByteArray m_tempDir;
  QStringList m_header;
  lxw_workbook* m_book = nullptr;
  lxw_worksheet* m_sheet = nullptr;
  qint64 m_rowInSheet = 0;
  qint64 m_rows = 0;
  int m_sheetCount = 0;
  QString m_error;
};
