// Placeholder until the dialog's form lands.
#include "device/dialogs/Widget_Device_Add.h"

Widget_Device_Add::Widget_Device_Add(QObject* device, QWidget* parent) : Widget_DialogBase(device, parent) {}
Widget_Device_Add::~Widget_Device_Add() = default;
void Widget_Device_Add::setDefaultFouce() {}
bool Widget_Device_Add::checkInput() { return false; }
void Widget_Device_Add::setDeviceLoginType(bool&, int&, int&, QString&, QString) {}
void Widget_Device_Add::addDevice() {}
void Widget_Device_Add::Canceladd() { emit doneRequest(ResultCancelled, nullptr); }
void Widget_Device_Add::ShowpassWord() {}
void Widget_Device_Add::ModifyLoginType(int) {}
void Widget_Device_Add::ModifyAgreementType(int) {}
void Widget_Device_Add::OnDevicePwdEdit(QString) {}
void Widget_Device_Add::InitText() {}
void Widget_Device_Add::Init(QObject*) {}
void Widget_Device_Add::Creatconnect() {}
