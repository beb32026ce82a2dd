// A repeating tick for the e-map's timed behaviour (the pan and zoom
// panel's repeat, the alarm icons' blink): Qt's timer of the interface
// thread by default; a test hands in a ticker that it advances itself.
#pragma once

#include <functional>
#include <memory>

class QVEmapTicker {
 public:
  virtual ~QVEmapTicker() = default;
  // (Re)starts ticking every intervalMs.
  virtual void start(int intervalMs) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;

  void onTick(std::function<void()> tick) { m_tick = std::move(tick); }

  // Qt's timer.
  static std::unique_ptr<QVEmapTicker> makeQt();

 protected:
  void fire() {
    if (m_tick) m_tick();
  }

 private:
  std::function<void()> m_tick;
};
