/*
 * Keeps one boolean that a press flips and code can set, and repaints with the picture belonging
 * to it.
 */
#include "playback/options/SyncPlaySwitch.h"

#include <QPainter>

SyncPlaySwitch::SyncPlaySwitch(QWidget* parent) : QWidget(parent) { setFixedSize(50, 25); }

void SyncPlaySwitch::setImage(const QString& off, const QString& on) {
  m_off = QPixmap(off);
  m_on = QPixmap(on);
  update();
}

void SyncPlaySwitch::setChecked(bool on, bool notify) {
  if (on == m_bChecked) return;
  m_bChecked = on;
  if (notify) emit checkedChanged(on);
  update();
}

// The state flips before the signal goes out, so a handler can undo the press with setChecked(old
// state, false) and cause no second signal.
void SyncPlaySwitch::mousePressEvent(QMouseEvent*) {
  m_bChecked = !m_bChecked;
  update();
  emit checkedChanged(m_bChecked);
}

void SyncPlaySwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(rect(), m_bChecked ? m_on : m_off);
}
