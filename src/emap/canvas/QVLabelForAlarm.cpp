/*
 * Ties one alarm label to the shared blinker: timerStart() switches its blinking there, and each
 * blink() flips between the kind's picture and an empty one. m_nAlarmType is read afresh at every
 * showPicture(), so a changed kind appears only from the next call.
 */
#include "emap/canvas/QVLabelForAlarm.h"

#include "emap/canvas/QVEmapBlinker.h"
#include "emap/canvas/QVEmapPictures.h"

QVLabelForAlarm::QVLabelForAlarm(QWidget* parent, QVEmapBlinker* blinker) : QLabel(parent), m_blinker(blinker) {}

QVLabelForAlarm::~QVLabelForAlarm() {
  // The QPointer reads null once the blinker is destroyed, so a label that outlives it skips this
  // call.
  if (m_blinker) m_blinker->setBlinking(this, false);
}

QString QVLabelForAlarm::getPngPathByType() const {
  const QString name = QVEmapPictures::alarmIconName(m_nAlarmType);
  return name.isEmpty() ? QString() : QVEmapPictures::path(name);
}

void QVLabelForAlarm::timerStart(bool on) {
  if (m_blinker) m_blinker->setBlinking(this, on);
}

bool QVLabelForAlarm::isBlinking() const { return m_blinker && m_blinker->isBlinking(this); }

void QVLabelForAlarm::showPicture(bool shown) {
  m_picture = shown ? Picture::Shown : Picture::Empty;
  setPixmap(shown ? QVEmapPictures::pixmap(QVEmapPictures::alarmIconName(m_nAlarmType)) : QPixmap());
}

void QVLabelForAlarm::blink() { showPicture(m_picture == Picture::Empty); }
