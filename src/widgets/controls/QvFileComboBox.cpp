/*
 * Runs the file dialog from a mouse press and takes over its result. The setters only store
 * values, which are copied into a new dialog at each press. A choice passes the disk check before
 * it changes the entries and the current folder.
 */
#include "widgets/controls/QvFileComboBox.h"

#include <QFileInfo>
#include <QMouseEvent>

#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "widgets/dialogs/QVFileDialog.h"

namespace {
constexpr int kOtherDiskText = 194;
}  // namespace

QvFileComboBox::QvFileComboBox(QWidget* parent) : QVXPComboBox(parent) {}

void QvFileComboBox::setCurrentDir(const QString& folder) {
  if (folder != m_currentDir) m_currentDir = folder;
}

void QvFileComboBox::setFileOption(QFileDialog::Option option) {
  m_option = option;
  m_bOptionSet = true;
}

void QvFileComboBox::mousePressEvent(QMouseEvent* event) {
  // The list never opens: a left press opens the dialog, other buttons nothing.
  if (event->button() != Qt::LeftButton) return;
  const QString folder = m_currentDir;
  QVFileDialog dialog;
  dialog.m_fileMode = m_fileMode;
  dialog.m_directory = folder;
  if (m_bOptionSet) {
    dialog.m_bOptionEnabled = true;
    dialog.m_option = m_option;
  }
  if (!m_nameFilter.isEmpty()) dialog.m_nameFilter = m_nameFilter;
  dialog.showDialog();
  const QString path = dialog.m_selectedFile;
  if (path.isEmpty()) return;
  // With the folder "C:/pics", the path "D:/clips" is refused because 'D' differs from 'C'. An
  // empty folder compares as a null character.
  if (m_bLocal && path.at(0) != (folder.isEmpty() ? QChar() : folder.at(0))) {
    QVNotice::show(QVNoticeType::Success, coreText(kOtherDiskText));
    return;
  }
  insertItem(0, path);
  setCurrentIndex(0);
  const QFileInfo chosen(path);
  // A chosen folder is itself the next start; "D:/snd/a.wav" gives "D:/snd".
  m_currentDir = chosen.isDir() ? path : chosen.absolutePath();
  // Sent last, so receivers already see the new entry and folder.
  emit currentTextChanged();
}
