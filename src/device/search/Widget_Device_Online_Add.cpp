/*
 * Collects a user name and a password and ends the dialog with them. A click on the add button
 * sends the entries either into the row set beforehand through LoginDevice or, with no row set,
 * into a new QVTextPair that travels with doneRequest.
 */
#include "device/search/Widget_Device_Online_Add.h"

#include "core/services/QVTextSource.h"
#include "device/search/QVEquipment.h"
#include "device/search/QVTextPair.h"
#include "ui_Widget_Device_Online_Add.h"

Widget_Device_Online_Add::Widget_Device_Online_Add(QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::Widget_Device_Online_Add) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  ui->label_user->setText(coreText(785));
  ui->label_passwd->setText(coreText(786));
  ui->m_pBtnAdd->setText(coreText(767));
  ui->m_pBtnAdd->setObjectName(QStringLiteral("tablebtn"));
  ui->lineEdit_passwd->setEchoMode(QLineEdit::Password);
  connect(ui->m_pBtnAdd, &QPushButton::clicked, this, &Widget_Device_Online_Add::onAdd);
}

Widget_Device_Online_Add::~Widget_Device_Online_Add() { delete ui; }

void Widget_Device_Online_Add::onAdd() {
  const QString user = ui->lineEdit_user->text();
  // Without a name the click does nothing and the dialog stays open; an empty password is let
  // through.
  if (user.isEmpty()) return;
  const QString password = ui->lineEdit_passwd->text();
  if (m_pEquipment != nullptr) {
    m_pEquipment->m_user = user;
    m_pEquipment->m_password = password;
    m_pEquipment->m_addByP2P = 0;
    emit doneRequest(ResultAccepted, nullptr);
    return;
  }
  emit doneRequest(ResultAccepted, new QVTextPair(user, password));
}
