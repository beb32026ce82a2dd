/*
 * Keeps a list of blinking alarm labels and toggles them all from one shared ticker. setBlinking
 * starts the ticker with the first label and stops it with the last. Labels are held as plain
 * pointers, so one must be switched off here before it is destroyed.
 */
#include "emap/canvas/QVEmapBlinker.h"

#include <algorithm>

#include "emap/canvas/QVLabelForAlarm.h"

QVEmapBlinker::QVEmapBlinker(QObject* parent) : QObject(parent) { setTicker(QVEmapTicker::makeQt()); }

QVEmapBlinker::~QVEmapBlinker() = default;

void QVEmapBlinker::setTicker(std::unique_ptr<QVEmapTicker> ticker) {
  if (m_ticker) m_ticker->stop();
  m_ticker = std::move(ticker);
  m_ticker->onTick([this] { tick(); });
  // Labels already in the list carry over to the new ticker, which would otherwise stand still
  // until another label is added.
  if (!m_labels.empty()) m_ticker->start(kIntervalMs);
}

void QVEmapBlinker::setBlinking(QVLabelForAlarm* label, bool on) {
  const auto at = std::find(m_labels.begin(), m_labels.end(), label);
  if (on && at == m_labels.end()) {
    m_labels.push_back(label);
    if (!m_ticker->isActive()) m_ticker->start(kIntervalMs);
  } else if (!on && at != m_labels.end()) {
    m_labels.erase(at);
    if (m_labels.empty()) m_ticker->stop();
  }
}

bool QVEmapBlinker::isBlinking(const QVLabelForAlarm* label) const {
  return std::find(m_labels.begin(), m_labels.end(), label) != m_labels.end();
}

void QVEmapBlinker::tick() {
  // A copy: toggling never changes the set, but stays safe if it did.
  const std::vector<QVLabelForAlarm*> labels = m_labels;
  for (QVLabelForAlarm* label : labels) label->blink();
}
