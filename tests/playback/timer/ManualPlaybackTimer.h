// A playback timer the test fires itself: it remembers how it was started
// and runs the handler on fire() only while active (a single-shot timer
// stops first, as the Qt timer does).
#pragma once

#include "playback/timer/PlaybackTimer.h"

class ManualPlaybackTimer : public PlaybackTimer {
 public:
  // The test keeps a view of the timer it hands over.
  struct State {
    bool active = false;
    bool single = false;
    int ms = 0;
    int starts = 0;
  };
  explicit ManualPlaybackTimer(State* state) : m_state(state) {}

  void start(int ms, bool single) override {
    m_state->active = true;
    m_state->single = single;
    m_state->ms = ms;
    ++m_state->starts;
  }
  void stop() override { m_state->active = false; }
  bool isActive() const override { return m_state->active; }

  // Fires once when active; false when it was not.
  bool fireNow() {
    if (!m_state->active) return false;
    if (m_state->single) m_state->active = false;
    fire();
    return true;
  }

 private:
  State* m_state;
};
