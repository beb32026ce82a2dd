/*
 * Builds the calendar, half-hour list and time editor, and sizes the window once from the primary
 * screen. A list choice only changes the time editor; the calendar and time editor hold the
 * pending value until yesResponse() reads both. Every hide records the clock, which the owning
 * editor compares with now() before reopening.
 */
#include "widgets/datetime/QvDateTimeEditPopup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/services/QVTextSource.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/datetime/DateTimeRules.h"

namespace {

constexpr int kTitleText = 204;
constexpr int kConfirmText = 315;

// One timer serves all popups and starts at the first call, so changes to the system time do not
// affect the readings.
qint64 monotonicMs() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer.elapsed();
}

}  // namespace

// m_clock is declared before m_lastHidden, so it is ready when the latter is initialised by
// calling it.
QvDateTimeEditPopup::QvDateTimeEditPopup(QWidget* parent)
    : QFrame(parent, Qt::Popup), m_clock(monotonicMs), m_lastHidden(m_clock()) {
  setObjectName(QStringLiteral("QvDateTimeEditPopup"));
  m_calendar = new QvCalendar(this);

  m_title = new QLabel(coreText(kTitleText), this);
  m_title->setFixedHeight(28);
  m_title->setObjectName(QStringLiteral("title"));
  m_list = new QListWidget(this);
  // Clicking an entry does not take the keyboard focus.
  m_list->setFocusPolicy(Qt::NoFocus);
  m_list->addItems(qvDateTimeRules::halfHours());
  m_timeEdit = new QTimeEdit(this);
  // Seconds are not displayed, but the editor still holds them and they reach the confirmed value.
  m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
  m_side = new QFrame(this);
  m_side->setObjectName(QStringLiteral("frame"));
  auto* sideLayout = new QVBoxLayout(m_side);
  sideLayout->setContentsMargins(3, 1, 3, 3);
  sideLayout->setSpacing(0);
  sideLayout->addWidget(m_title);
  sideLayout->addWidget(m_list);
  sideLayout->addWidget(m_timeEdit);

  m_yes = new QPushButton(coreText(kConfirmText), this);
  m_yes->setFixedHeight(25);
  m_yes->setObjectName(QStringLiteral("tablebtn"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout();
  top->addWidget(m_calendar);
  top->addWidget(m_side);
  auto* bottom = new QHBoxLayout();
  bottom->addStretch();
  bottom->addWidget(m_yes);
  layout->addLayout(top);
  layout->addLayout(bottom);

  // Without a primary screen this size selects the ordinary popup dimensions.
  QSize screen(1920, 1080);
  if (const QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry().size();
  const qvDateTimeRules::PopupSizes sizes = qvDateTimeRules::popupSizes(screen);
  m_side->setFixedHeight(sizes.sideFrameHeight);
  setFixedSize(sizes.popup);

  connect(m_list, &QListWidget::currentItemChanged, this, &QvDateTimeEditPopup::currentItemChanged);
  connect(m_yes, &QPushButton::clicked, this, &QvDateTimeEditPopup::yesResponse);
}

void QvDateTimeEditPopup::setClock(Clock clock) {
  m_clock = std::move(clock);
  // Times of two clocks are not comparable, so the mark is taken again from the new one.
  m_lastHidden = m_clock();
}

void QvDateTimeEditPopup::prepare(const QDateTime& value) {
  m_timeEdit->setTime(value.time());
  m_calendar->setSelectDate(value.date());
}

void QvDateTimeEditPopup::currentItemChanged(QListWidgetItem* current, QListWidgetItem*) {
  // The current item is null when the list has no current entry any more.
  if (!current) return;
  // With 14:37:20 in the editor, choosing "15:00" gives 15:00:20.
  const QTime time = qvDateTimeRules::halfHourTime(current->text(), m_timeEdit->time());
  if (time.isValid()) m_timeEdit->setTime(time);
}

// The value goes out before the popup hides, and hide() then records the time through hideEvent().
void QvDateTimeEditPopup::yesResponse() {
  // A dragged range gives only its first date.
  emit currentDateTimeChanged(qvDateTimeRules::confirmed(*m_calendar->getSelectDate(), m_timeEdit->time()));
  hide();
}

void QvDateTimeEditPopup::hideEvent(QHideEvent* event) {
  m_lastHidden = m_clock();
  QFrame::hideEvent(event);
}
