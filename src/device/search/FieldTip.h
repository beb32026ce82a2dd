// An input error of a dialog field: the field takes the keyboard focus and
// the text shows as a tool tip at its top-left corner.
#pragma once

#include <QString>

class QWidget;

void showFieldTip(QWidget* field, const QString& text);
