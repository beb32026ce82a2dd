// What the face widget tests share: picture bytes of a given colour, JSON
// records of the device's face messages, a left or right press on a widget,
// a widget rendered over a ground colour, the group tree's channels, a
// grid's check boxes and a Return key press.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QSize>

#include "core/TreeStandIn.h"

class FacePicGrid;
class QCheckBox;
class QWidget;

namespace facewidgettest {

// The group tree as the channel lists see it: the held channels are the
// tree's device-channel list.
class ChannelTree : public qvtest::TreeStandIn {
 public:
  QList<qvChannelData*> deviceChannelList() const override { return channels; }
};

// A JPEG (or PNG) picture of the size filled with the colour.
QByteArray pictureBytes(const QColor& colour, const QSize& size = QSize(40, 40), const char* format = "PNG");
// Its Base64 text, as a record carries it.
QString pictureText(const QColor& colour, const QSize& size = QSize(40, 40), const char* format = "PNG");
// A mouse press of the button at the widget's centre, delivered directly.
void press(QWidget* widget, Qt::MouseButton button);
// The widget painted over the ground.
QImage render(QWidget& widget, const QColor& ground);
// The check box of each tile of the grid, in display order.
QList<QCheckBox*> tileBoxes(const FacePicGrid& grid);
// A Return key press sent to the widget (a page field), which passes it on
// to its parents when it does not take it.
void pressReturn(QWidget* widget);

}  // namespace facewidgettest
