#include "emap/canvas/QVEmapQtTicker.h"

QVEmapQtTicker::QVEmapQtTicker() {
  // Precise: a coarse timer lets a held button's steps drift by 5 %.
  m_timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
}

std::unique_ptr<QVEmapTicker> QVEmapTicker::makeQt() { return std::make_unique<QVEmapQtTicker>(); }
