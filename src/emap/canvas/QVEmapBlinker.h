// The one blink timer of a map canvas: every alarm icon that blinks on the
// canvas is toggled by the same tick, every 500 ms, so 50 alarmed objects
// cost one timer and one wake-up rather than one each. The tick runs only
// while some icon blinks.
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "emap/canvas/QVEmapTicker.h"

class QVLabelForAlarm;

class QVEmapBlinker : public QObject {
  Q_OBJECT

 public:
  static constexpr int kIntervalMs = 500;

  explicit QVEmapBlinker(QObject* parent = nullptr);
  ~QVEmapBlinker() override;

  // A test's ticker in place of Qt's timer (blinking icons keep blinking).
  void setTicker(std::unique_ptr<QVEmapTicker> ticker);

  void setBlinking(QVLabelForAlarm* label, bool on);
  bool isBlinking(const QVLabelForAlarm* label) const;
  int blinkingCount() const { return int(m_labels.size()); }
  bool isTicking() const { return m_ticker->isActive(); }

 private:
  void tick();

  std::unique_ptr<QVEmapTicker> m_ticker;
  std::vector<QVLabelForAlarm*> m_labels;
};
