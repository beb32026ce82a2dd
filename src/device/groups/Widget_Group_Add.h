// The group name dialog body: one line for the name of a new group. OK
// refuses an empty name and a name that a group of the tree already has
// (whole text, case-sensitive, no trimming), each with a tip at the line;
// otherwise the dialog ends with 1. Cancel ends it with -1.
#pragma once

#include <QString>

#include "widgets/Widget_DialogBase.h"

namespace Ui {
class Widget_Group_Add;
}

class Widget_Group_Add : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit Widget_Group_Add(QWidget* parent = nullptr);
  ~Widget_Group_Add() override;

  // The name the line starts with and the OK button's text.
  void setGroupName(const QString& name, const QString& buttonText);
  QString getGroupName() const;
  void setDefaultFouce();

 private slots:
  void OnAdd();

 private:
  void showFieldTip(const QString& text);

  Ui::Widget_Group_Add* ui;
};
