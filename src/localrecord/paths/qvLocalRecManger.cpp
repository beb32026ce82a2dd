/*
 * Builds the record page from a path editor, a table of record states and two buttons, and passes
 * button presses on to the record-state model. The table's header and the model keep each other's
 * check state in step through a pair of connections. Starting first reads the current folder from
 * the path list; stopping locks the buttons until the model reports completion.
 */
#include "localrecord/paths/qvLocalRecManger.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMutexLocker>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "localrecord/engine/LocalRecDelegate.h"
#include "localrecord/engine/LocalRecOperatModel.h"
#include "localrecord/paths/QVRecordPathEditor.h"
#include "localrecord/paths/QVRecordPathList.h"
#include "localrecord/paths/QVRecordTableLook.h"
#include "localrecord/paths/qvLocalRecDiskModel.h"
#include "widgets/views/QVCheckHeaderView.h"

namespace {
constexpr int kTextStart = 1070;
constexpr int kTextStop = 1069;
constexpr int kTextNoRecordPath = 1127;
}  // namespace

qvLocalRecManger::qvLocalRecManger(qvLocalRecDiskModel* table, QWidget* parent, LocalRecOperatModel* records)
    : QWidget(parent),
      m_table(table),
      m_records(records ? records : LocalRecOperatModel::getLocalReModel()),
      m_editor(new QVRecordPathEditor(table, this)),
      m_pTableRecord(new QTableView(this)),
      m_header(new QVCheckHeaderView(0, true, Qt::Horizontal, this)),
      m_delegate(new LocalRecDelegate(this)),
      m_pStartRecord(new QPushButton(coreText(kTextStart), this)),
      m_pStopRecord(new QPushButton(coreText(kTextStop), this)) {
  setObjectName(QStringLiteral("qvLocalRecManger"));
  resize(666, 453);
  m_pTableRecord->setObjectName(QStringLiteral("m_pTableRecord"));
  // The style sheet styles the page's buttons by this name.
  m_pStartRecord->setObjectName(QStringLiteral("tablebtn"));
  m_pStopRecord->setObjectName(QStringLiteral("tablebtn"));
  m_pStartRecord->setMinimumWidth(90);

  auto* buttons = new QHBoxLayout;
  buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
  buttons->addStretch();
  buttons->addWidget(m_pStartRecord);
  buttons->addWidget(m_pStopRecord);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  layout->setSpacing(2);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_editor);
  layout->addWidget(m_pTableRecord);
  layout->addLayout(buttons);

  lookOfRecordTable(m_pTableRecord, m_header);
  m_pTableRecord->setModel(m_records);
  m_pTableRecord->setItemDelegate(m_delegate);

  // A click in the header sets every row through the model; the next connection carries the
  // combined state of the rows back to the header.
  connect(m_header, &QVCheckHeaderView::checkStateChange, m_records,
          [this](Qt::CheckState state) { m_records->onCheckStateChange(state); });
  // The model can be process-wide and outlive this page. With m_header as the context, the
  // connection ends before the captured this could dangle.
  connect(m_records, &LocalRecOperatModel::checkStateToHeaderView, m_header,
          [this](int state) { m_header->setCheckState(Qt::CheckState(state)); });
  connect(m_pStartRecord, &QPushButton::clicked, this, &qvLocalRecManger::OnStartCheckedRecord);
  connect(m_pStopRecord, &QPushButton::clicked, this, &qvLocalRecManger::OnStopCheckedRecord);
  connect(m_records, &LocalRecOperatModel::StopRecordComplete, this, [this] {
    m_pStartRecord->setEnabled(true);
    m_pStopRecord->setEnabled(true);
  });
  // Has to follow the connections, or the header would miss the first state.
  m_records->analyseDataChange();
}

void qvLocalRecManger::OnStartCheckedRecord() {
  QString path;
  if (m_table) {
    // The folder is copied under the lock, which ends with this block, so neither the notice nor
    // the start runs while holding it. A null m_table leaves the path empty and ends in the
    // notice.
    QMutexLocker locker(&m_table->paths().mutex());
    path = m_table->paths().currentPath();
  }
  if (path.isEmpty()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextNoRecordPath));
    return;
  }
  m_records->StartCheckedRecord(path);
}

void qvLocalRecManger::OnStopCheckedRecord() {
  // Disabled before the request, so that a completion signalled during the call still leaves the
  // buttons enabled.
  m_pStartRecord->setEnabled(false);
  m_pStopRecord->setEnabled(false);
  m_records->StopCheckedRecord(false);
}

void qvLocalRecManger::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Runs after the base class has handled the event, and again on each resize, to fit the columns
  // to the table.
  fitRecordTableColumns(m_pTableRecord);
}
