/*
 * Fills the generated form with one string: InitWindows hands the same ID to the read-only field
 * and to the code widget.
 */
#include "device/dialogs/Widget_QBarcode.h"

#include "ui_Widget_QBarcode.h"

Widget_QBarcode::Widget_QBarcode(QWidget* parent) : Widget_DialogBase(parent), ui(new Ui::Widget_QBarcode) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  ui->m_pP2PShowEdit->setReadOnly(true);
}

Widget_QBarcode::~Widget_QBarcode() { delete ui; }

void Widget_QBarcode::InitWindows(QString id) {
  ui->m_pP2PShowEdit->setText(id);
  ui->m_pQBarcode->setString(id);
}
