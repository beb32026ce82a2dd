// A timer the playback page's logic runs on: the search time-out and the
// clock of synchronous playback. The page uses the Qt timer; tests give a
// timer they fire themselves.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QTimer;

class PlaybackTimer {
 public:
  virtual ~PlaybackTimer() = default;
  // Starts (or restarts) the timer; single: one time-out, else repeating.
  virtual void start(int ms, bool single) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
  // Called on every time-out (on the thread the timer lives on).
  void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }

 protected:
  void fire() {
    if (m_handler) m_handler();
  }

 private:
  std::function<void()> m_handler;
};

// The Qt timer of the main thread.
class QtPlaybackTimer : public PlaybackTimer {
 public:
  QtPlaybackTimer();
  ~QtPlaybackTimer() override;
  void start(int ms, bool single) override;
  void stop() override;
  bool isActive() const override;

 private:
  std::unique_ptr<QTimer> m_timer;
};
