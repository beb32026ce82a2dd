/*
 * Builds the alarm panel from two identically prepared tables in a stack, with the filter row
 * below. The tables attach to the item models of the shared alarm and event lists, so the panel
 * holds no rows of its own. Alarm column widths are applied at construction, after a clear and
 * whenever the alarm list signals for them.
 */
#include "alarm/alarm_widget.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <iterator>

#include "alarm/Widget_StatusBottom.h"
#include "alarm/alarm_tableview.h"
#include "alarm/list/alarm_tablemodel.h"
#include "core/services/Model_Events.h"
#include "core/services/Model_ServiceLocator.h"

namespace {

// Indexed by column; setColumnWidth takes its loop bound from the array, so a further entry needs
// no change there.
constexpr int kAlarmColumnWidths[] = {130, 260, 130, 130, 130, 130};
constexpr int kEventTimeWidth = 130;

void setUpTable(alarm_tableview* table) {
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setFocusPolicy(Qt::NoFocus);
  table->setItemDelegate(new QStyledItemDelegate(table));
  table->setShowGrid(false);
  // Applies to both tables at first; the constructor switches it off again for the alarm table
  // when the alarm list exists.
  table->setSortingEnabled(true);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  table->horizontalHeader()->setHighlightSections(false);
  table->horizontalHeader()->setSortIndicatorShown(true);
  table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

}  // namespace

alarm_widget::alarm_widget(QWidget* parent)
    : QWidget(parent),
      m_alarmTable(new alarm_tableview(this)),
      m_eventTable(new alarm_tableview(this)),
      m_mainLayout(new QVBoxLayout()),
      m_stack(new QStackedWidget()),
      m_bottom(new Widget_StatusBottom()) {
  setUpTable(m_alarmTable);
  setUpTable(m_eventTable);
  if (alarm_tablemodel* alarms = alarm_tablemodel::getATModel()) {
    // The list keeps its rows newest first: the view does not sort them.
    m_alarmTable->setSortingEnabled(false);
    m_alarmTable->setModel(alarms->itemModel());
    connect(alarms, &alarm_tablemodel::SetTableColumnWidth, this, &alarm_widget::setColumnWidth);
  }
  if (Model_Events* events = Model_Events::getETModel()) {
    m_eventTable->setModel(events->itemModel());
    // Follows setModel because resizing a section the header does not have yet has no effect.
    m_eventTable->setColumnWidth(0, kEventTimeWidth);
  }
  // The signal connected above covers later requests only, so the first widths are set here.
  setColumnWidth();

  m_stack->addWidget(m_alarmTable);
  m_stack->addWidget(m_eventTable);
  m_stack->setCurrentIndex(0);
  m_mainLayout->addWidget(m_stack);
  m_mainLayout->addWidget(m_bottom);
  m_mainLayout->setContentsMargins(1, 0, 1, 0);
  m_mainLayout->setSpacing(0);
  // The layout, the stack and the filter row were created without a parent; installing the layout
  // makes them children of this widget.
  setLayout(m_mainLayout);
}

alarm_widget::~alarm_widget() = default;

void alarm_widget::setColumnWidth() {
  for (int column = 0; column < static_cast<int>(std::size(kAlarmColumnWidths)); ++column)
    m_alarmTable->setColumnWidth(column, kAlarmColumnWidths[column]);
}

void alarm_widget::clearAlarms() {
  if (alarm_tablemodel* alarms = alarm_tablemodel::getATModel()) alarms->clearList();
  setColumnWidth();
}

int alarm_widget::currentIndex() const { return m_stack->currentIndex(); }

void alarm_widget::setCurrentIndex(int index) { m_stack->setCurrentIndex(index); }

// The box keeps its check state while hidden.
void alarm_widget::SetHideIoAlarm() { m_bottom->m_ioBox->hide(); }

void alarm_widget::SetHidePirAlarm() { m_bottom->m_pirBox->hide(); }
