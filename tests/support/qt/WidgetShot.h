// A widget's picture as the offscreen platform draws it, kept beside the
// journeys' screenshots for a person to look at:
// <build>/artifacts/<test>/<step>.png.
#pragma once

#include <QString>

class QWidget;

namespace qvtest {

// Saves the picture (the folder made when missing); false when it could not.
bool saveWidgetShot(QWidget& widget, const QString& test, const QString& step);

}  // namespace qvtest
