// The panel below the CPU indicator while the pointer is over it: who is
// logged in (the account, or the device of device login) and since when.
#pragma once

#include <QFrame>

class QLabel;

class QvCpuToolTip : public QFrame {
  Q_OBJECT

 public:
  explicit QvCpuToolTip(QWidget* parent);

  // Row 1: `caption` and `who`; row 2: the login time caption and `since`.
  void setRows(const QString& caption, const QString& who, const QString& since);
  // Fills the rows from the current login: the device of device login, or
  // the account logged in.
  void fillFromLogin();

  QString caption() const;
  QString who() const;
  QString since() const;

 private:
  QLabel* m_caption = nullptr;
  QLabel* m_who = nullptr;
  QLabel* m_sinceCaption = nullptr;
  QLabel* m_since = nullptr;
};
