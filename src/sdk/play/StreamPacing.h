// When to show the next picture of a paced stream play instance. Pure
// arithmetic over the pacing clocks, so that it can be checked case by case;
// the instance applies the decision (render now, or a timer entry).
#pragma once

#include <cstdint>

// Clocks kept between pictures (microseconds).
struct QVPacingClock {
  uint64_t renderClockUs = 0;  // due time of the picture shown last
  uint64_t lastPlayTimeUs = 0; // PlayTime of the picture shown last
  bool lastWasKey = false;
};

struct QVPacingInput {
  uint64_t playTimeUs = 0;  // PlayTime of the head picture
  bool isKey = false;       // head picture is "I" or "V"
  uint64_t nowUs = 0;       // the clock in whole milliseconds, as microseconds
  int kind = 2;             // instance kind
  int mode = 1;             // play mode
  bool reverse = false;
  int cushionMs = 0;        // live streams: catch up when this much is queued
  bool framesQueued = false;
  uint64_t newestQueuedPlayTimeUs = 0;
  bool justDecoded = false;  // paced as it was queued, with no picture before it
  bool pictureBehind = false;  // another picture waits behind the head, or is being decoded
};

enum class QVPacingAction {
  kRenderNow,  // post the render work item at once
  kTimerAt,    // add a timer entry at dueMs; the clocks moved on
  kRecheck,    // too early: look again at dueMs (now + 40 ms); clocks unchanged
};

struct QVPacingDecision {
  QVPacingAction action;
  uint64_t dueMs;  // for kTimerAt and kRecheck
};

constexpr uint64_t kQvDefaultFrameIntervalUs = 40000;
constexpr uint64_t kQvMaxFrameIntervalUs = 1200000;
constexpr uint64_t kQvMaxKeyFrameIntervalUs = 20000000;
constexpr int64_t kQvRecheckThresholdUs = 66667;
constexpr uint64_t kQvRecheckDelayMs = 40;
constexpr int64_t kQvTimerThresholdUs = 3001;
constexpr int64_t kQvLateResetUs = -3000;

// The frame interval scaled by the speed of a play mode (slow x2..x16,
// fast /2../16); other modes leave it unchanged.
uint64_t QvScaleIntervalByMode(uint64_t intervalUs, int mode);

// Decides for the head picture and updates the clocks accordingly.
QVPacingDecision QvPaceHeadPicture(QVPacingClock& clock, const QVPacingInput& in);
