// The red bar of the urgent-alarm pop-up: a warning icon, the title centred
// over the bar and a close button. A left click on the bar asks for the
// table of the urgent alarms (ViewAlarm); the close button dismisses them
// (closeRequest).
#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

class Dialog_AlarmBar : public QFrame {
  Q_OBJECT

 public:
  explicit Dialog_AlarmBar(QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QToolButton* closeButton() const { return m_close; }
  QLabel* titleLabel() const { return m_title; }

 signals:
  void closeRequest();
  void ViewAlarm();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* m_title;
  QToolButton* m_close;
  QLabel* m_icon;
};
