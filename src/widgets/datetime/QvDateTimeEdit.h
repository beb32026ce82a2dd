// A date-time editor for the start and end times of searches: a press in its
// drop-down zone (the rightmost 17 pixels) opens its own popup beside it, with
// the month calendar, the half hours and a time editor, instead of the
// standard calendar popup; presses elsewhere edit the sections as usual.
#pragma once

#include <QDateTimeEdit>
#include <memory>

class QvDateTimeEditPopup;

class QvDateTimeEdit : public QDateTimeEdit {
  Q_OBJECT

 public:
  explicit QvDateTimeEdit(QWidget* parent = nullptr);
  ~QvDateTimeEdit() override;

  QvDateTimeEditPopup* popup() const { return m_popup.get(); }

 signals:
  void dateChangeEvent(const QDateTime& endTime);

 public slots:
  // Takes the popup's confirmed value and passes it on.
  void currentDateTimeChanged(const QDateTime& datetime);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // A top-level window of its own, owned here.
  std::unique_ptr<QvDateTimeEditPopup> m_popup;
};
