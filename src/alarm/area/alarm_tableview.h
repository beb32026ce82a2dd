// The table class of the alarm panel's two tables; only its class name
// differs from QTableView (the style sheet addresses it).
#pragma once

#include <QTableView>

class alarm_tableview : public QTableView {
  Q_OBJECT

 public:
  explicit alarm_tableview(QWidget* parent = nullptr);
  ~alarm_tableview() override;
};
