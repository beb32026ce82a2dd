/*
 * Holds the on/off state and paints the picture that belongs to it. Both a press and setChecked
 * store the new state before they emit, so a slot that reads isChecked sees the new value.
 */
#include "widgets/controls/QVSwitchControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "widgets/controls/ControlSizes.h"

QVSwitchControl::QVSwitchControl(QWidget* parent) : QWidget(parent) { setFixedSize(50, 25); }

void QVSwitchControl::setChecked(bool checked, bool notify) {
  if (checked == m_bChecked) return;
  m_bChecked = checked;
  if (notify) emit checkedChanged(checked);
  update();
}

void QVSwitchControl::setImage(const QString& off, const QString& on) {
  m_offImage = off;
  m_onImage = on;
  update();
}

void QVSwitchControl::mousePressEvent(QMouseEvent* event) {
  m_bChecked = !m_bChecked;
  update();
  emit checkedChanged(m_bChecked);
  event->accept();
}

void QVSwitchControl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The picture is looked up by its path at paint time; a path that does not load leaves the
  // switch blank.
  const QPixmap picture(m_bChecked ? m_onImage : m_offImage);
  if (picture.isNull()) return;
  painter.drawPixmap(switchPicturePosition(size(), picture.size()), picture);
}
