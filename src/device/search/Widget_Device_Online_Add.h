// The body of the found-device add dialog: the user name and password with
// which found devices are added to the device list. With a row set it writes
// them into that row; without one it hands them back as a QVTextPair.
#pragma once

#include "widgets/Widget_DialogBase.h"

class QVEquipment;
namespace Ui {
class Widget_Device_Online_Add;
}

class Widget_Device_Online_Add : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit Widget_Device_Online_Add(QWidget* parent = nullptr);
  ~Widget_Device_Online_Add() override;

  // The single row the dialog fills (the add button of one row).
  void LoginDevice(QVEquipment* equipment) { m_pEquipment = equipment; }

 private slots:
  void onAdd();

 private:
  Ui::Widget_Device_Online_Add* ui;
  QVEquipment* m_pEquipment = nullptr;
};
