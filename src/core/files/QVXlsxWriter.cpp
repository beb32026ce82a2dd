#include "core/files/QVXlsxWriter.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>

#include "core/files/LocalFilesLog.h"

namespace {

constexpr int kPartNameTries = 100;

// A new empty file of a name no other has, ".<name>.<random>.part" beside
// the target, made with the permissions of any new file under the user's
// umask (a temporary file's would be the owner's alone, and the finished
// backup keeps them); "" when the folder cannot be written.
QString createPartFile(const QFileInfo& target) {
  for (int attempt = 0; attempt < kPartNameTries; ++attempt) {
    const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
    QFile part(target.absoluteDir().filePath(QStringLiteral(".%1.%2.part").arg(target.fileName(), suffix)));
    if (part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return part.fileName();
    if (part.exists()) continue;  // taken: another name
    return QString();
  }
  return QString();
}

}  // namespace

QVXlsxWriter::QVXlsxWriter(QString path, qint64 rowsPerSheet)
    : m_path(std::move(path)), m_rowsPerSheet(qBound<qint64>(2, rowsPerSheet, kRowsPerSheet)) {}

QVXlsxWriter::~QVXlsxWriter() { abort(); }

bool QVXlsxWriter::fail(const QString& what) {
  m_error = what;
  qCWarning(lcLocalFiles) << "spreadsheet" << m_path << "not written:" << what;
  abort();
  return false;
}

bool QVXlsxWriter::open(const QStringList& header, bool largeFile) {
  if (m_book) return false;
  const QFileInfo target(m_path);
  // The temporary name lies in the target's folder, so that the rename
  // stays within one file system; it also proves the folder writable.
  m_tempPath = createPartFile(target);
  if (m_tempPath.isEmpty()) return fail(QStringLiteral("the folder %1 cannot be written").arg(target.absolutePath()));
  m_tempDir = QFile::encodeName(target.absolutePath());
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = m_tempDir.data();
  options.use_zip64 = largeFile ? LXW_TRUE : LXW_FALSE;
  const QByteArray name = QFile::encodeName(m_tempPath);
  m_book = workbook_new_opt(name.constData(), &options);
  if (!m_book) return fail(QStringLiteral("the workbook cannot be made"));
  m_header = header;
  return newSheet();
}

bool QVXlsxWriter::newSheet() {
  m_sheet = workbook_add_worksheet(m_book, nullptr);
  if (!m_sheet) return fail(QStringLiteral("no room for another sheet"));
  ++m_sheetCount;
  m_rowInSheet = 0;
  return m_header.isEmpty() || writeRow(m_header);
}

bool QVXlsxWriter::writeRow(const QStringList& cells) {
  for (int column = 0; column < cells.size(); ++column) {
    const QString& cell = cells.at(column);
    if (cell.isEmpty()) continue;
    const QByteArray text = (cell.size() > kMaxCellChars ? cell.left(kMaxCellChars) : cell).toUtf8();
    const lxw_error result = worksheet_write_string(m_sheet, static_cast<lxw_row_t>(m_rowInSheet),
                                                    static_cast<lxw_col_t>(column), text.constData(), nullptr);
    if (result != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(result)));
  }
  ++m_rowInSheet;
  return true;
}

bool QVXlsxWriter::addRow(const QStringList& cells) {
  if (!m_book) return false;
  if (m_rowInSheet >= m_rowsPerSheet && !newSheet()) return false;
  if (!writeRow(cells)) return false;
  ++m_rows;
  return true;
}

bool QVXlsxWriter::commit() {
  if (!m_book) return false;
  lxw_workbook* book = m_book;
  m_book = nullptr;
  m_sheet = nullptr;
  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(closed)));
  // rename() replaces a file of that name in one step.
  if (std::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_path).constData()) != 0)
    return fail(QStringLiteral("%1 cannot be replaced").arg(m_path));
  m_tempPath.clear();
  return true;
}

void QVXlsxWriter::abort() {
  if (m_book) {
    // Closing writes the file, which then goes with the temporary name.
    workbook_close(m_book);
    m_book = nullptr;
    m_sheet = nullptr;
  }
  if (!m_tempPath.isEmpty()) QFile::remove(m_tempPath);
  m_tempPath.clear();
}
