// The body of the address filter dialog: the first and last IPv4 address of
// a range search. It hands them back as a QVTextPair only for a range the
// search can take: two complete addresses, start not above end, at most a
// /16 (kMaxSearchSpan addresses); otherwise the offending field shows why.
#pragma once

#include "widgets/Widget_DialogBase.h"

namespace Ui {
class Widget_Device_Online_NetFilter;
}

class Widget_Device_Online_NetFilter : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit Widget_Device_Online_NetFilter(QWidget* parent = nullptr);
  ~Widget_Device_Online_NetFilter() override;

 private slots:
  void onSearch();

 private:
  Ui::Widget_Device_Online_NetFilter* ui;
};
