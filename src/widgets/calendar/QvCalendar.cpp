/*
 * Connects the page model with the 42 cell buttons and the title bar. Clicks, drags and paging
 * first settle a selection or a month, then go through calenderShow(), which redraws the model,
 * copies it to the buttons and emits dateChanged(). Button i always stands for model cell i, and
 * record marks are written to both sides so that they agree. A drag lives in m_pressPoint and
 * m_anchor, set by a cell's press and read by dragTo().
 */
#include "widgets/calendar/QvCalendar.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "ui_QvCalendar.h"
#include "widgets/calendar/QvCalendarButton.h"

QvCalendar::QvCalendar(QWidget* parent) : QvCalendar(QDate::currentDate(), false, false, parent) {}

QvCalendar::QvCalendar(const QDate& date, bool noDrag, bool, QWidget* parent)
    : QFrame(parent), m_ui(std::make_unique<Ui_QvCalendar>()), m_page(date), m_noDrag(noDrag) {
  build(date);
}

// Defaulted here because the unique_ptr needs the complete Ui_QvCalendar to delete it, and the
// header only declares that class.
QvCalendar::~QvCalendar() = default;

// The month names and all the cells must exist before calenderShow() runs, since it reads both.
void QvCalendar::build(const QDate& start) {
  m_ui->setupUi(this);
  m_monthNames = QStringList{coreText(521), coreText(522), coreText(523), coreText(524), coreText(525), coreText(526),
                             coreText(527), coreText(528), coreText(529), coreText(530), coreText(531), coreText(532)};

  const QIcon left(pngResUrl(QStringLiteral("playback/left")));
  const QIcon right(pngResUrl(QStringLiteral("playback/right")));
  m_ui->m_btnLastMonth->setIcon(left);
  m_ui->m_btnNextMonth->setIcon(right);
  m_ui->m_btnLastYear->setIcon(left);
  m_ui->m_btnNextYear->setIcon(right);
  for (int i = 0; i < QVCalendarPage::kCells; ++i) {
    auto* cell = new QvCalendarButton(i, this);
    cell->setFont(font());
    m_cells.append(cell);
    // Cell 16 lands in row 16 / 7 = 2, column 16 % 7 = 2; this must match the model's Sunday-first
    // numbering.
    m_ui->m_dayGrid->addWidget(cell, i / QVCalendarPage::kColumns, i % QVCalendarPage::kColumns);
    connect(cell, &QvCalendarButton::clicked, this, &QvCalendar::currentDateChanged);
    connect(cell, &QvCalendarButton::dragPressed, this, [this](QvCalendarButton* pressed, QPoint point) {
      m_pressPoint = point;
      m_anchor = pressed;
    });
    connect(cell, &QvCalendarButton::dragMovedOutside, this, &QvCalendar::dragTo);
    // Clearing the point is enough to end the drag: dragTo() tests it, so the anchor may stay set.
    connect(cell, &QvCalendarButton::dragReleased, this, [this] { m_pressPoint = QPoint(0, 0); });
  }
  connect(m_ui->m_btnLastMonth, &QToolButton::clicked, this, &QvCalendar::backTOLastMonth);
  connect(m_ui->m_btnNextMonth, &QToolButton::clicked, this, &QvCalendar::forwordToMonth);
  connect(m_ui->m_btnLastYear, &QToolButton::clicked, this, &QvCalendar::backTolastyear);
  connect(m_ui->m_btnNextYear, &QToolButton::clicked, this, &QvCalendar::forwordToyear);

  // Nothing can be connected yet: this first dateChanged() reaches no one.
  calenderShow(start);

  // The labels stand in the order of the grid columns, Sunday first, and the texts below must
  // follow it.
  QLabel* const week[] = {m_ui->m_labSun, m_ui->m_labMon, m_ui->m_labTue, m_ui->m_labWed,
                          m_ui->m_labThu, m_ui->m_labFri, m_ui->m_labSat};
  const QString weekdays[] = {coreText(533), coreText(534), coreText(535), coreText(536),
                              coreText(537), coreText(538), coreText(539)};
  for (int day = 0; day < 7; ++day) {
    week[day]->setText(weekdays[day]);
    week[day]->setObjectName(QStringLiteral("QvCalendar_WeekLabel"));
  }
  m_ui->m_calendarLayout->addSpacing(5);
}

QList<QDate*> QvCalendar::getSelectDates() const { return m_page.selectionRecords(); }

// first() needs a non-empty list, which the page ensures by ignoring empty selections.
QDate* QvCalendar::getSelectDate() const { return m_page.selectionRecords().first(); }

void QvCalendar::setSelectDate(const QDate& date) {
  m_page.select({date});
  calenderShow(date);
}

QDate QvCalendar::GetCurrentDate() const { return m_page.currentDate(); }

// Updates the model and the button together; a mark set on the button alone would be undone by the
// next showCells().
void QvCalendar::setRecordFlag(QDate date) {
  const int i = m_page.indexOf(date);
  if (i < 0) return;
  m_page.setRecordFlag(date, true);
  m_cells[i]->setRecordMark(true);
}

void QvCalendar::clearRecordFlag(QDate date) {
  const int i = m_page.indexOf(date);
  if (i < 0) return;
  m_page.setRecordFlag(date, false);
  m_cells[i]->setRecordMark(false);
}

void QvCalendar::clearAllRecordFlag() {
  m_page.clearAllRecordFlags();
  for (QvCalendarButton* cell : m_cells) cell->setRecordMark(false);
}

bool QvCalendar::curDateHasRecord() const { return m_page.curDateHasRecord(); }

bool QvCalendar::curMonthHasRecord() const { return m_page.curMonthHasRecord(); }

// The order matters: showCells() copies what redraw() has just computed, and the signal comes last
// so that listeners see the new month. Since a redraw clears the marks of unselected cells, marks
// for the month have to be set after it.
void QvCalendar::calenderShow(const QDate& date) {
  m_ui->m_labYear->setText(QString::number(date.year()));
  // Month 1 to 12 becomes index 0 to 11; value() yields an empty text for an index outside the
  // list.
  m_ui->m_labMonth->setText(m_monthNames.value(date.month() - 1));
  m_page.redraw(date);
  showCells();
  emit dateChanged();
}

void QvCalendar::showCells() {
  for (int i = 0; i < QVCalendarPage::kCells; ++i) {
    const QVCalendarPage::Cell& c = m_page.cell(i);
    QvCalendarButton* cell = m_cells[i];
    cell->setEnabled(true);
    cell->setDate(c.date.year(), c.date.month(), c.date.day());
    cell->select(static_cast<QvCalendarButton::ButtonStatus>(c.status));
    if (cell->recordMark() != c.mark) cell->setRecordMark(c.mark);
  }
}

// An invalid date means that the step would pass the year limits; the page shown then stays and no
// signal goes out.
void QvCalendar::page(QVCalendarPage::Step step) {
  const QDate next = m_page.stepped(step);
  if (next.isValid()) calenderShow(next);
}

void QvCalendar::backTOLastMonth() { page(QVCalendarPage::Step::PreviousMonth); }
void QvCalendar::forwordToMonth() { page(QVCalendarPage::Step::NextMonth); }
void QvCalendar::backTolastyear() { page(QVCalendarPage::Step::PreviousYear); }
void QvCalendar::forwordToyear() { page(QVCalendarPage::Step::NextYear); }

// Relies on sender(), so it works only as a slot of a cell and does nothing when called directly.
// The date is taken before the redraw gives the cells new dates. Clicking a spare cell also turns
// the page: 31 January in February's grid shows January.
void QvCalendar::currentDateChanged() {
  auto* cell = qobject_cast<QvCalendarButton*>(sender());
  if (!cell) return;
  const QDate date = cell->date();
  m_page.select({date});
  calenderShow(date);
}

// Covers moves that reach the calendar itself; those a cell receives arrive through
// dragMovedOutside.
void QvCalendar::mouseMoveEvent(QMouseEvent* event) {
  dragTo(event->pos(), event->buttons());
  QFrame::mouseMoveEvent(event);
}

// Needs drag selection allowed, the left button held and a press that began on a cell. The point
// is compared with each cell's geometry(), so it has to be in the coordinates of the cells'
// parent; between cells nothing is hit and the selection stays.
void QvCalendar::dragTo(QPoint point, Qt::MouseButtons buttons) {
  if (m_noDrag || !(buttons & Qt::LeftButton) || m_pressPoint == QPoint(0, 0) || !m_anchor) return;
  int hovered = -1;
  for (int i = 0; i < QVCalendarPage::kCells && hovered < 0; ++i)
    if (m_cells[i]->geometry().contains(point)) hovered = i;
  if (hovered < 0) return;
  // Redraws the month already shown, so a drag among the spare cells selects days of the
  // neighbouring month without turning the page. Each accepted step emits dateChanged().
  if (m_page.dragOver(m_anchor->index(), hovered)) calenderShow(m_page.currentDate());
}

// Ends the drag when the release reaches the calendar rather than a cell.
void QvCalendar::mouseReleaseEvent(QMouseEvent* event) {
  m_pressPoint = QPoint(0, 0);
  QFrame::mouseReleaseEvent(event);
}
