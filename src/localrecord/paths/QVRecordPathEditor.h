// What both record path pages show: the overwrite choice with its Save
// button above the record path table. Save writes the overwrite choice to
// "localRecord/overwriteIndex" and saves the table's rows as record paths
// (refused while recording when the current path would change). The edit
// button or a double click on a folder asks for a new folder on the same
// drive. Main thread.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QVCheckHeaderView;
class qvLocalRecDiskModel;
class qvlocaldiskdelegate;

class QVRecordPathEditor : public QWidget {
  Q_OBJECT

 public:
  // The overwrite values, in the order of the choices (texts 1098 to 1107).
  static const QList<int>& overwriteValues();
  using FolderChooser = std::function<QString(const QString& start)>;

  QVRecordPathEditor(qvLocalRecDiskModel* table, QWidget* parent = nullptr);

  // How a folder is asked for (the file dialog by default; tests set theirs).
  void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

  QComboBox* overwriteBox() const { return m_pComOverWrite; }
  QPushButton* saveButton() const { return m_btnSaveDiskInfo; }
  QTableView* table() const { return m_pTableDisk; }
  qvlocaldiskdelegate* delegate() const { return m_delegate; }

 public slots:
  void ModifyVideoPath(int row);
  // Saves; true when the record paths were saved.
  bool SaveDiskChange();

 signals:
  void saved(bool pathsSaved);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  qvLocalRecDiskModel* m_model;
  QLabel* m_pLabOverWrite;
  QComboBox* m_pComOverWrite;
  QPushButton* m_btnSaveDiskInfo;
  QTableView* m_pTableDisk;
  QVCheckHeaderView* m_header;
  qvlocaldiskdelegate* m_delegate;
  FolderChooser m_chooseFolder;
};
