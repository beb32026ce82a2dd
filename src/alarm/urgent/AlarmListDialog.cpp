/*
 * Builds a read-only table over a standard item model and fills it with one row of texts per
 * alarm. The constructor lays out the view, then Init creates the columns and attaches the model,
 * and the widths are set last. Rows are added by a separate call afterwards, because Init empties
 * the model.
 */
#include "alarm/urgent/AlarmListDialog.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <iterator>

#include "core/services/QVTextSource.h"

namespace {
constexpr int kColumns = 5;

QString headerText(int column) {
  switch (column) {
    case 0: return coreText(157);  // number
    case 1: return coreText(12);   // kind
    case 2: return coreText(10);   // device
    case 3: return coreText(11);   // time
    default: return coreText(108);  // detail
  }
}
// The widths add up to 650, less than the minimum width of 700. The stretched last section takes
// up what is left.
constexpr int kColumnWidths[] = {60, 130, 130, 130, 200};
constexpr int kMinWidth = 700;
constexpr int kMinHeight = 300;
}  // namespace

AlarmListDialog::AlarmListDialog(QWidget* parent)
    : Widget_DialogBase(parent), m_model(new QStandardItemModel(this)), m_table(new QTableView(this)) {
  setObjectName(QStringLiteral("AlarmListDialog"));
  resize(kMinWidth, kMinHeight);
  setMinimumSize(kMinWidth, kMinHeight);
  m_table->setObjectName(QStringLiteral("m_pAlarm"));
  m_table->setMinimumSize(kMinWidth, kMinHeight);
  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(m_table, 0, 0);
  Init();
  // Must follow Init, since the view has no columns to size until it has its model.
  setColumnWidth();
}

void AlarmListDialog::Init() {
  // Clearing drops the headers along with the rows, so the column count and headers are set again
  // below.
  m_model->clear();
  m_model->setColumnCount(kColumns);
  for (int column = 0; column < kColumns; ++column) {
    auto* header = new QStandardItem(headerText(column));
    header->setTextAlignment(Qt::AlignVCenter);
    m_model->setHorizontalHeaderItem(column, header);
  }
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setFocusPolicy(Qt::NoFocus);
  m_table->setModel(m_model);
  m_table->setShowGrid(false);
  // No column sorted at first: the rows keep the list's order until the
  // operator sorts them.
  m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Turning sorting on sorts at once by the current indicator, so the indicator has to be cleared
  // before this line.
  m_table->setSortingEnabled(true);
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->horizontalHeader()->setHighlightSections(false);
  m_table->horizontalHeader()->setSortIndicatorShown(true);
  m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Replaces the object name given in the constructor, so style rules and lookups must use this
  // one.
  m_table->setObjectName(QStringLiteral("urgentAlarmTable"));
}

void AlarmListDialog::setColumnWidth() {
  for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column)
    m_table->setColumnWidth(column, kColumnWidths[column]);
}

void AlarmListDialog::toRowItems(const QList<EagerAlarm>& alarms) {
  for (int i = 0; i < alarms.size(); ++i) {
    const EagerAlarm& alarm = alarms.at(i);
    // The items follow the header order and pass to the model. Row i is inserted at position i, so
    // a second call puts its rows above the earlier ones. The number is text: sorted, "10" comes
    // before "2".
    m_model->insertRow(i, {new QStandardItem(QString::number(i + 1)), new QStandardItem(alarm.alarmType),
                           new QStandardItem(alarm.devName), new QStandardItem(alarm.alarmTime),
                           new QStandardItem(alarm.alarmInfo)});
  }
}
