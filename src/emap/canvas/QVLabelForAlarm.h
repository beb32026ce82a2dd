// One alarm icon beside a map object: a label that knows its alarm kind
// and, while its alarm is on, blinks its picture (shown 500 ms, empty
// 500 ms) on the canvas's one blink timer.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

class QVEmapBlinker;

class QVLabelForAlarm : public QLabel {
  Q_OBJECT

 public:
  // What the label holds: no picture yet, an empty one, or its kind's.
  enum class Picture { None, Empty, Shown };

  // blinker: the canvas's; the label's blinking stops when it goes (a
  // sibling of the label's widget, it may go first).
  QVLabelForAlarm(QWidget* parent, QVEmapBlinker* blinker);
  ~QVLabelForAlarm() override;

  int m_nAlarmType = -1;

  // The skin path of the kind's picture; empty for a kind without one.
  QString getPngPathByType() const;
  void timerStart(bool on);
  bool isBlinking() const;

  // The kind's picture, or an empty one.
  void showPicture(bool shown);
  Picture picture() const { return m_picture; }

  // One blink step: an empty picture becomes the kind's picture; the kind's
  // picture, or none at all, becomes empty.
  void blink();

 private:
  QPointer<QVEmapBlinker> m_blinker;
  Picture m_picture = Picture::None;
};
