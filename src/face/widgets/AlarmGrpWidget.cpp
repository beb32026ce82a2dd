/*
 * Shows a popup list of alarm groups with check boxes, led by a row that checks or clears them
 * all. Row 0 is that row and is stored with -1; the group rows follow from index 1, and
 * m_groupOfRow gives each row's group id. A click on a group row recomputes the first row's state,
 * and a change of the first row is copied to all the others.
 */
#include "face/widgets/AlarmGrpWidget.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "core/services/QVTextSource.h"
#include "face/widgets/FaceWidgetTexts.h"

AlarmGrpWidget::AlarmGrpWidget(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("AlarmGrpWidget"));
  setWindowFlags(Qt::Popup);
  resize(218, 451);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pListAlarmGrp = new QListWidget(this);
  m_pListAlarmGrp->setObjectName(QStringLiteral("m_pListAlarmGrp"));
  layout->addWidget(m_pListAlarmGrp);
  m_pAllRow = makeRow(coreText(FaceWidgetTexts::kSelectAll));
  m_groupOfRow.insert(m_pAllRow, -1);
  m_pListAlarmGrp->addItem(m_pAllRow);
  connect(m_pListAlarmGrp, &QListWidget::itemClicked, this, &AlarmGrpWidget::OnListItemClicked);
}

QListWidgetItem* AlarmGrpWidget::makeRow(const QString& text) {
  auto* row = new QListWidgetItem(text);
  row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  row->setSizeHint(QSize(0, kRowHeight));
  row->setCheckState(Qt::Checked);
  return row;
}

void AlarmGrpWidget::updateAlarmGrpItem(const QMap<qint64, QJsonObject>& groups) {
  while (m_pListAlarmGrp->count() > 1) {
    // takeItem hands the row over, so it is deleted here; taking index 1 each time leaves row 0 in
    // place.
    QListWidgetItem* row = m_pListAlarmGrp->takeItem(1);
    m_groupOfRow.remove(row);
    delete row;
  }
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    QListWidgetItem* row = makeRow(it.value().value(QLatin1String("Name")).toString());
    m_groupOfRow.insert(row, it.key());
    m_pListAlarmGrp->addItem(row);
  }
}

// Adds to out without clearing it, and leaves the first row out.
void AlarmGrpWidget::getCheckedItems(QList<qint64>& out) const {
  for (int i = 1; i < m_pListAlarmGrp->count(); ++i) {
    QListWidgetItem* row = m_pListAlarmGrp->item(i);
    if (row->checkState() == Qt::Checked) out.append(m_groupOfRow.value(row));
  }
}

void AlarmGrpWidget::OnListItemClicked(QListWidgetItem* item) {
  if (!item) return;
  if (item != m_pAllRow) {
    int checked = 0;
    for (int i = 1; i < m_pListAlarmGrp->count(); ++i)
      if (m_pListAlarmGrp->item(i)->checkState() == Qt::Checked) ++checked;
    // count() includes the first row: with 3 groups it is 4, so 3 checked boxes give Checked and 2
    // give Unchecked.
    m_allState = checked == m_pListAlarmGrp->count() - 1 ? Qt::Checked : Qt::Unchecked;
    m_pAllRow->setCheckState(Qt::CheckState(m_allState));
    return;
  }
  // A click on the row's text leaves its box as it was: nothing to do.
  if (m_pAllRow->checkState() == m_allState) return;
  // setCheckState sends no itemClicked, so the loop below does not come back into this slot.
  m_allState = m_pAllRow->checkState();
  for (int i = 1; i < m_pListAlarmGrp->count(); ++i)
    m_pListAlarmGrp->item(i)->setCheckState(Qt::CheckState(m_allState));
}
