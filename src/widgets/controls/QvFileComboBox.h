// A box that looks like a drop-down list but, when pressed, opens a file or
// folder dialog instead; the chosen path becomes its first and current
// entry, and the next dialog opens where the last choice was. Used for the
// picture, video and alarm sound paths of the file settings page.
#pragma once

#include <QFileDialog>
#include <QString>

#include "widgets/controls/QVXPComboBox.h"

class QvFileComboBox : public QVXPComboBox {
  Q_OBJECT

 public:
  explicit QvFileComboBox(QWidget* parent = nullptr);

  void setFileMode(QFileDialog::FileMode mode) { m_fileMode = mode; }
  // Kept; the file dialog shows its own title.
  void setTitle(const QString& title) { m_title = title; }
  void setNameFilter(const QString& filter) { m_nameFilter = filter; }
  void setCurrentDir(const QString& folder);
  void setFileOption(QFileDialog::Option option);
  // Set: a path whose first character differs from the current folder's is
  // refused (another disk), with notice 194.
  void setLocalFlag(bool local) { m_bLocal = local; }
  const QString& currentDir() const { return m_currentDir; }

 signals:
  // A choice was accepted (this class's own signal, without arguments).
  void currentTextChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QFileDialog::FileMode m_fileMode = QFileDialog::AnyFile;
  QFileDialog::Option m_option = QFileDialog::Option(0);
  bool m_bOptionSet = false;
  QString m_title;
  QString m_nameFilter;
  QString m_currentDir = QStringLiteral(".");
  bool m_bLocal = false;
};
