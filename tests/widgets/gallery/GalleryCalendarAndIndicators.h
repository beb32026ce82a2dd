// The gallery's section of the calendar and the small widgets: the month
// calendar with record marks, the date-time editor and its popup, the CPU and
// clock indicator, the QR code, the flow layout, the video surface with the
// record colour swatches, and the volume control.
#pragma once

#include <QString>
#include <functional>

class QLabel;
class QWidget;

// `identifier` makes a caption that names a class or a state (not a text).
QWidget* makeCalendarAndIndicatorsSection(QWidget* parent, const std::function<QLabel*(const QString&)>& identifier);
