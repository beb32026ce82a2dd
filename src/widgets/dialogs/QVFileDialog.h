// The one place where the program asks the operator for a file or a folder:
// the caller sets the public settings, runs showDialog() (modal) and reads
// the choice from the public results. Each helper runs one dialog; callers
// make a new helper each time. The dialog is Qt's own file dialog (not the
// desktop's), so that its rows are drawn by the program's item delegate.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QFileDialog;

class QVFileDialog : public QObject {
  Q_OBJECT

 public:
  explicit QVFileDialog(QObject* parent = nullptr);
  ~QVFileDialog() override;

  // Runs the dialog once; a second call does nothing.
  void showDialog();
  // Clears the choice, with notice 112, when the chosen file does not fit
  // m_nameFilter (see FileSuffixRule.h).
  void verifySuffix();

  bool m_bOptionEnabled = false;
  QString m_nameFilter;
  QString m_directory;  // the user's home folder at first
  QString m_selectedFile;
  QString m_selectedNameFilter;
  QStringList m_nameFilters;  // used instead of m_nameFilter when not empty
  QStringList m_selectedFiles;
  QFileDialog* m_pDialog = nullptr;
  int m_option = 0;    // a QFileDialog::Option, applied with m_bOptionEnabled
  int m_fileMode = 0;  // 0 any file, 1 one existing file, 2 a folder, 3 existing files
  int m_acceptMode = 0;  // 0 open, 1 save
};
