/*
 * Turns presses and releases on the disc into direction requests and shows the matching frame of
 * one picture through a style sheet. The numbers from ptzdisc::directionAt serve both as the
 * signal's direction and as the index of the frame to show.
 */
#include "preview/ptz/PTZPushButton.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include "preview/ptz/PtzDiscGeometry.h"

namespace {

// Shared by the discs of all panels (the live view's and each fisheye
// window's); the interface thread is the only one that touches it.
bool s_autoScan = true;

}  // namespace

PTZPushButton::PTZPushButton(QWidget* parent)
    : QWidget(parent), m_template(QStringLiteral("QWidget{border-image:url(%1) %2;}")) {}

PTZPushButton::~PTZPushButton() = default;

bool PTZPushButton::autoScanToggle() { return s_autoScan; }

void PTZPushButton::setAutoScanToggle(bool start) { s_autoScan = start; }

void PTZPushButton::setBorderImage(const QString& picture, const int& frameSize) {
  m_picture = picture;
  // An unreadable picture has the size -1 x -1, which yields no frames, so showFrame(0) then
  // changes nothing.
  const QSize size = QImageReader(picture).size();
  m_frames = ptzdisc::frameSlices(size.width(), size.height(), frameSize);
  showFrame(0);
}

void PTZPushButton::showFrame(int frame) {
  if (frame < 0 || frame >= m_frames.size()) return;
  m_frame = frame;
  setStyleSheet(m_template.arg(m_picture, m_frames.at(frame)));
}

void PTZPushButton::discPTZCtrl(QPoint point, bool press) {
  const int direction = ptzdisc::directionAt(point, width(), height());
  if (direction == ptzdisc::kNone) return;
  if (press) {
    showFrame(direction);
    // The centre sends the toggle, a sector sends true. From the start value, two clicks on the
    // centre send true, then false: the release over the centre returns early and leaves the
    // toggle flipped for the second press.
    emit posPtzCurise(direction, direction == ptzdisc::kCentre ? s_autoScan : true);
    s_autoScan = !s_autoScan;
    return;
  }
  showFrame(0);
  if (direction == ptzdisc::kCentre) return;
  emit posPtzCurise(direction, false);
  s_autoScan = !s_autoScan;
}

void PTZPushButton::mousePressEvent(QMouseEvent* event) {
  discPTZCtrl(event->localPos().toPoint(), true);
}

void PTZPushButton::mouseReleaseEvent(QMouseEvent* event) {
  discPTZCtrl(event->localPos().toPoint(), false);
}

void PTZPushButton::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  // A QWidget subclass has to draw PE_Widget itself, or the style sheet's border image would not
  // appear.
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  QWidget::paintEvent(event);
}
