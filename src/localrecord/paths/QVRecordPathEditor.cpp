/*
 * Puts the overwrite choice and the record path table into one widget and carries the operator's
 * edits to the table model and the settings. The constructor connects the check-box header with
 * the model, and both delegate signals with ModifyVideoPath, which asks for a folder and hands it
 * to the model. SaveDiskChange writes the overwrite value first, then has the model save its rows
 * and passes the model's answer on through saved().
 */
#include "localrecord/paths/QVRecordPathEditor.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "localrecord/paths/QVRecordTableLook.h"
#include "localrecord/paths/qvLocalRecDiskModel.h"
#include "localrecord/paths/qvlocaldiskdelegate.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "widgets/dialogs/QVFileDialog.h"
#include "widgets/views/QVCheckHeaderView.h"

// The directory manager acts on these values: -1 deletes nothing, 0 deletes the oldest recordings
// when room runs short, and N from 1 up deletes recordings by their age in days. The constructor
// pairs them by position with its ten texts, so a value added or moved here needs its text changed
// there too.
const QList<int>& QVRecordPathEditor::overwriteValues() {
  static const QList<int> values{-1, 0, 1, 3, 7, 14, 30, 90, 180, 365};
  return values;
}

// The model is not owned and is used without a null check, so it must exist before the editor and
// last as long as the editor uses it.
QVRecordPathEditor::QVRecordPathEditor(qvLocalRecDiskModel* table, QWidget* parent)
    : QWidget(parent),
      m_model(table),
      m_pLabOverWrite(new QLabel(coreText(1097), this)),
      m_pComOverWrite(new QComboBox(this)),
      m_btnSaveDiskInfo(new QPushButton(coreText(224), this)),
      m_pTableDisk(new QTableView(this)),
      m_header(new QVCheckHeaderView(qvLocalRecDiskModel::ColCheck, true, Qt::Horizontal, this)),
      m_delegate(new qvlocaldiskdelegate(this)) {
  m_pLabOverWrite->setObjectName(QStringLiteral("m_pLabOverWrite"));
  m_pComOverWrite->setObjectName(QStringLiteral("m_pComOverWrite"));
  m_btnSaveDiskInfo->setObjectName(QStringLiteral("tablebtn"));
  m_btnSaveDiskInfo->setMinimumWidth(80);
  m_pTableDisk->setObjectName(QStringLiteral("m_pTableDisk"));

  const int current = QVAppSettings::instance() ? QVAppSettings::instance()->localRecordOverwriteIndex.value() : 0;
  const QStringList texts{coreText(1098), coreText(1099), coreText(1100), coreText(1101), coreText(1102),
                          coreText(1103), coreText(1104), coreText(1105), coreText(1106), coreText(1107)};
  for (int i = 0; i < overwriteValues().size(); ++i) m_pComOverWrite->addItem(texts.at(i), overwriteValues()[i]);
  // The setting holds a value, not a position, so it is looked up by item data: 7 selects the
  // fifth entry.
  m_pComOverWrite->setCurrentIndex(m_pComOverWrite->findData(current));

  auto* line = new QHBoxLayout;
  line->addStretch();
  line->addWidget(m_pLabOverWrite);
  line->addWidget(m_pComOverWrite);
  line->addWidget(m_btnSaveDiskInfo);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(line);
  layout->addWidget(m_pTableDisk);

  lookOfRecordTable(m_pTableDisk, m_header);
  m_pTableDisk->setModel(m_model);
  m_pTableDisk->setItemDelegate(m_delegate);

  connect(m_header, &QVCheckHeaderView::checkStateChange, m_model,
          [this](Qt::CheckState state) { m_model->onCheckStateChange(state); });
  connect(m_model, &qvLocalRecDiskModel::checkStateToHeaderView, m_header,
          [this](int state) { m_header->setCheckState(Qt::CheckState(state)); });
  connect(m_btnSaveDiskInfo, &QPushButton::clicked, this, &QVRecordPathEditor::SaveDiskChange);
  connect(m_delegate, &qvlocaldiskdelegate::ModifyPath, this, &QVRecordPathEditor::ModifyVideoPath);
  connect(m_delegate, &qvlocaldiskdelegate::ChangePath, this, &QVRecordPathEditor::ModifyVideoPath);
  // Runs after the two connections above, so that a check state the model reports here already
  // reaches the header.
  m_model->updataCheck();
  // A folder chosen or rows made again: the path column follows its paths.
  const auto fit = [this] { fitRecordTableColumns(m_pTableDisk, qvLocalRecDiskModel::ColPath); };
  connect(m_model, &QAbstractItemModel::modelReset, this, fit);
  connect(m_model, &QAbstractItemModel::dataChanged, this, fit);

  // The default chooser, in use until setFolderChooser() replaces it. ModifyVideoPath takes an
  // empty answer as no choice.
  m_chooseFolder = [](const QString& start) {
    QVFileDialog dialog;
    dialog.m_fileMode = 2;
    dialog.m_directory = start;
    dialog.m_bOptionEnabled = true;
    dialog.m_option = QFileDialog::ShowDirsOnly;
    dialog.showDialog();
    return dialog.m_selectedFile;
  };
}

void QVRecordPathEditor::ModifyVideoPath(int row) {
  if (row < 0 || row >= m_model->rowCount()) return;
  const QString current = m_model->row(row).Filepath;
  // When the row's folder is gone, the dialog starts at the first three characters of its path,
  // "D:/" for "D:/rec/a".
  const QString start = QFileInfo(current).isDir() ? current : current.left(3);
  const QString chosen = m_chooseFolder ? m_chooseFolder(start) : QString();
  if (chosen.isEmpty()) return;
  // The first characters are compared, which is the drive letter of a Windows path: for "D:/rec" a
  // choice of "E:/rec" is refused and the row stays as it was. A row without a folder takes a
  // folder of any drive.
  if (!current.isEmpty() && chosen.at(0) != current.at(0)) {
    QVNotice::show(QVNoticeType::Failure, coreText(1123));
    return;
  }
  m_model->setRowPath(row, chosen);
}

bool QVRecordPathEditor::SaveDiskChange() {
  // Written before the paths and on its own, so the overwrite choice is kept even when the model
  // refuses to save its rows. The result speaks of the paths alone.
  if (QVSettingsStore* store = QVAppSettingItemBase::settings()) {
    const QVAppSettings* settings = QVAppSettings::instance();
    const QString key =
        settings ? settings->localRecordOverwriteIndex.key() : QStringLiteral("localRecord/overwriteIndex");
    // The value itself is stored, although the key speaks of an index: the directory manager reads
    // it back as a number of days.
    store->setValue(key, m_pComOverWrite->currentData().toInt());
  }
  const bool pathsSaved = m_model->saveDiskChangeState();
  emit saved(pathsSaved);
  return pathsSaved;
}

void QVRecordPathEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Column widths are fixed pixel numbers worked out from the table's width, so they have to be
  // shared out again at each new size.
  fitRecordTableColumns(m_pTableDisk, qvLocalRecDiskModel::ColPath);
}
