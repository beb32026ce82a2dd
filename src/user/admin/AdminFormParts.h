// Small builders of the account forms' rows: labels, fields and buttons with
// the object names and sizes the style sheet and the forms expect.
#pragma once

#include <QString>

class QHBoxLayout;
class QLayout;
class QStackedWidget;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qvAdminForm {

QLabel* label(QWidget* parent, const char* objectName, const QString& text);
// A field of at least 272 x 38; password: hidden echo; at most 32 characters.
QLineEdit* field(QWidget* parent, const char* objectName, bool password);
// A button named "tablebtn" (the style sheet's action buttons).
QPushButton* button(QWidget* parent, const QString& text, int minWidth);
// A red status line ("LabelRedTip"), empty.
QLabel* statusLine(QWidget* parent, const char* name);
// A picture label showing a skin picture.
QLabel* picture(QWidget* parent, const char* objectName, const char* pictureName);
// The bottom row: the buttons pushed to the right, right and bottom margins 24.
QHBoxLayout* buttonRow(QPushButton* first, QPushButton* second = nullptr);

// The body's whole area as one stacked widget "stackedWidget", the body
// sized (and at least) width x height.
QStackedWidget* pageStack(QWidget* body, int width, int height);
// A page of the stack with a vertical column without margins.
QWidget* stackPage(QStackedWidget* stack, const char* objectName, QVBoxLayout** column);
// The block centred between stretches, a stretch below it.
void addCentred(QVBoxLayout* column, QLayout* block);

}  // namespace qvAdminForm
