// Placeholder until the dialog's form lands.
#include "device/dialogs/Widget_QBarcode.h"

Widget_QBarcode::Widget_QBarcode(QWidget* parent) : Widget_DialogBase(parent) {}
Widget_QBarcode::~Widget_QBarcode() = default;
void Widget_QBarcode::InitWindows(QString) {}
