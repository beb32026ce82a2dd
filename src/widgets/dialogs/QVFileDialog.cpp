/*
 * Runs Qt's file dialog with the caller's settings and copies the choice into the public result
 * fields. showDialog() blocks until the dialog ends, and verifySuffix() is meant to follow it,
 * since it checks the file chosen there.
 */
#include "widgets/dialogs/QVFileDialog.h"

#include <QDir>
#include <QFileDialog>

#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "widgets/dialogs/FileSuffixRule.h"
#include "widgets/views/QvItemDelegate.h"

namespace {
constexpr int kUnsupportedFile = 112;
}  // namespace

QVFileDialog::QVFileDialog(QObject* parent) : QObject(parent), m_directory(QDir::homePath()) {}

QVFileDialog::~QVFileDialog() { delete m_pDialog; }

void QVFileDialog::showDialog() {
  // The dialog is kept until the destructor, so this pointer also marks that it has run.
  if (m_pDialog) return;
  m_pDialog = new QFileDialog();
  m_pDialog->setOption(QFileDialog::DontUseNativeDialog);
  m_pDialog->setFileMode(QFileDialog::FileMode(m_fileMode));
  m_pDialog->setDirectory(m_directory);
  m_pDialog->setAcceptMode(QFileDialog::AcceptMode(m_acceptMode));
  auto* delegate = new QvItemDelegate();
  // A file dialog does not own its delegate; the parent makes the delegate go with it.
  delegate->setParent(m_pDialog);
  m_pDialog->setItemDelegate(delegate);
  if (m_bOptionEnabled) m_pDialog->setOption(QFileDialog::Option(m_option));
  if (m_fileMode != QFileDialog::Directory) {
    if (m_nameFilters.isEmpty())
      m_pDialog->setNameFilter(m_nameFilter);
    else
      m_pDialog->setNameFilters(m_nameFilters);
  }
  // A name given beforehand is offered (a save dialog's default file name).
  if (!m_selectedFile.isEmpty()) m_pDialog->selectFile(m_selectedFile);
  // Cleared before running, so a cancelled dialog does not return the offered name as a choice.
  m_selectedFile.clear();
  if (m_pDialog->exec() != QDialog::Accepted) return;
  m_selectedFiles = m_pDialog->selectedFiles();
  m_selectedFile = m_selectedFiles.value(0);
  m_selectedNameFilter = m_pDialog->selectedNameFilter();
}

void QVFileDialog::verifySuffix() {
  if (m_selectedFile.isEmpty()) return;  // nothing chosen, nothing to refuse
  // With the filter "*.xml", "/tmp/a.xml" is kept and "/tmp/a.txt" is cleared.
  if (fileSuffixFitsFilter(m_selectedFile, m_nameFilter)) return;
  QVNotice::show(QVNoticeType::Success, coreText(kUnsupportedFile));
  m_selectedFile.clear();
  m_selectedFiles.clear();
}
