// The date-time editor's popup: the month calendar beside a list of the 48
// half hours of a day and a time editor; the confirm button writes the first
// selected date and the time back through currentDateTimeChanged() and hides
// the popup. Closing it any other way (a click outside) changes nothing.
#pragma once

#include <QDateTime>
#include <QFrame>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimeEdit;
class QvCalendar;

class QvDateTimeEditPopup : public QFrame {
  Q_OBJECT

 public:
  // Milliseconds of a monotonic clock.
  using Clock = std::function<qint64()>;

  explicit QvDateTimeEditPopup(QWidget* parent = nullptr);

  // The time editor takes `value`'s time and the calendar selects its date.
  void prepare(const QDateTime& value);
  // When the popup was constructed or last hidden, on its clock.
  qint64 lastHidden() const { return m_lastHidden; }
  qint64 now() const { return m_clock(); }
  // Tests drive the reopening guard with a clock of their own.
  void setClock(Clock clock);

  QvCalendar* calendar() const { return m_calendar; }
  QListWidget* halfHourList() const { return m_list; }
  QTimeEdit* timeEdit() const { return m_timeEdit; }
  QPushButton* confirmButton() const { return m_yes; }

 signals:
  void currentDateTimeChanged(const QDateTime& datetime);

 public slots:
  void currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
  void yesResponse();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  Clock m_clock;
  qint64 m_lastHidden = 0;
  QvCalendar* m_calendar = nullptr;
  QLabel* m_title = nullptr;
  QListWidget* m_list = nullptr;
  QTimeEdit* m_timeEdit = nullptr;
  QFrame* m_side = nullptr;
  QPushButton* m_yes = nullptr;
};
