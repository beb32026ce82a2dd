// When the next picture is shown: the pacing decision case by case, with the
// clock given as input.
#include <gtest/gtest.h>

#include "sdk/play/StreamPacing.h"

namespace {

constexpr uint64_t kMs = 1000;
constexpr uint64_t kT0 = 1000000 * kMs;  // an arbitrary clock reading, in whole ms

// The picture shown last was shown at kT0 with PlayTime 10 s.
QVPacingClock ShownAtT0(bool lastWasKey = false) {
  QVPacingClock c;
  c.renderClockUs = kT0;
  c.lastPlayTimeUs = 10000 * kMs;
  c.lastWasKey = lastWasKey;
  return c;
}

QVPacingInput Next(int64_t playTimeDeltaUs, uint64_t nowUs, int kind = 1, int mode = 1) {
  QVPacingInput in;
  in.playTimeUs = static_cast<uint64_t>(10000 * static_cast<int64_t>(kMs) + playTimeDeltaUs);
  in.nowUs = nowUs;
  in.kind = kind;
  in.mode = mode;
  return in;
}

TEST(StreamPacing, FirstPictureIsShownAtOnceAndStartsTheClocks) {
  QVPacingClock c;
  QVPacingInput in = Next(0, kT0);
  in.isKey = true;
  const QVPacingDecision d = QvPaceHeadPicture(c, in);
  EXPECT_EQ(d.action, QVPacingAction::kRenderNow);
  EXPECT_EQ(c.renderClockUs, kT0);
  EXPECT_EQ(c.lastPlayTimeUs, in.playTimeUs);
  EXPECT_TRUE(c.lastWasKey);
}

TEST(StreamPacing, FrameIntervalsBySpeed) {
  // 25 frame/s (40 ms steps), decided right after the last picture was shown.
  const struct {
    int mode;
    uint64_t dueAfterMs;
  } cases[] = {{1, 40},   {3, 40},  {4, 80},  {5, 160}, {6, 320}, {7, 640}, {16, 20},
               {17, 10},  {18, 5},  {20, 40}, {48, 40}, {99, 40}};
  for (const auto& c : cases) {
    QVPacingClock clock = ShownAtT0();
    const QVPacingDecision d = QvPaceHeadPicture(clock, Next(40 * kMs, kT0, 1, c.mode));
    if (c.dueAfterMs * kMs >= 66667) {
      // Too far ahead: looked at again in 40 ms, clocks unchanged.
      EXPECT_EQ(d.action, QVPacingAction::kRecheck) << c.mode;
      EXPECT_EQ(d.dueMs, kT0 / kMs + 40) << c.mode;
      EXPECT_EQ(clock.renderClockUs, kT0) << c.mode;
    } else if (c.dueAfterMs * kMs >= 3001) {
      EXPECT_EQ(d.action, QVPacingAction::kTimerAt) << c.mode;
      EXPECT_EQ(d.dueMs, kT0 / kMs + c.dueAfterMs) << c.mode;
      EXPECT_EQ(clock.renderClockUs, kT0 + c.dueAfterMs * kMs) << c.mode;
    } else {
      EXPECT_EQ(d.action, QVPacingAction::kRenderNow) << c.mode;
    }
  }
}

TEST(StreamPacing, LiveStreamIgnoresSpeedAndUsesTheCushion) {
  // Cushion 200 ms; the newest queued frame lies `backlog` past the picture
  // shown last; the next picture is 40 ms on.
  const struct {
    uint64_t backlogMs;
    bool queued;
    uint64_t intervalUs;
  } cases[] = {{100, true, 40000}, {199, true, 40000}, {200, true, 38000}, {250, true, 38000},
               {299, true, 38000}, {300, true, 34000}, {399, true, 34000}, {400, true, 30000},
               {5000, true, 30000}, {400, false, 40000}};
  for (const auto& c : cases) {
    for (int mode : {1, 16}) {  // the mode's speed does not apply to live streams
      QVPacingClock clock = ShownAtT0();
      QVPacingInput in = Next(40 * kMs, kT0, 2, mode);
      in.cushionMs = 200;
      in.framesQueued = c.queued;
      in.newestQueuedPlayTimeUs = clock.lastPlayTimeUs + c.backlogMs * kMs;
      QvPaceHeadPicture(clock, in);
      EXPECT_EQ(clock.renderClockUs - kT0, c.intervalUs) << "backlog " << c.backlogMs << " mode " << mode;
    }
  }
  // Without a cushion a live stream keeps the frame interval.
  QVPacingClock clock = ShownAtT0();
  QVPacingInput in = Next(40 * kMs, kT0, 2);
  in.framesQueued = true;
  in.newestQueuedPlayTimeUs = clock.lastPlayTimeUs + 900 * kMs;
  QvPaceHeadPicture(clock, in);
  EXPECT_EQ(clock.renderClockUs - kT0, 40000u);
}

TEST(StreamPacing, ALiveFrameDecodedOnItsOwnIsNotHeldBackByAnEarlierLateOne) {
  // The picture shown last was late: the render clock stands at kT0, when it
  // was shown. The next picture (40 ms on) is paced `early` ms before its
  // due time; only a live one decoded with nothing before or behind it is
  // shown at once (and the clock follows it), so that an earlier lateness
  // is not carried on; everything else keeps its due time.
  const struct {
    int kind;
    bool justDecoded;
    bool framesQueued;
    uint64_t earlyMs;
    QVPacingAction action;
    int64_t renderClockAfterMs;  // from kT0
  } cases[] = {
      {2, true, false, 30, QVPacingAction::kRenderNow, 10},  // on its own: shown as it comes
      {2, true, false, 4, QVPacingAction::kRenderNow, 36},
      {2, true, false, 70, QVPacingAction::kRenderNow, -30}, // far ahead: no 40 ms look again
      {2, true, false, 2, QVPacingAction::kRenderNow, 40},   // due anyway: the ideal time kept
      {2, true, true, 30, QVPacingAction::kTimerAt, 40},     // frames queued behind it: spaced
      {2, false, false, 30, QVPacingAction::kTimerAt, 40},   // waited behind the last one: spaced
      {2, true, true, 70, QVPacingAction::kRecheck, 0},
      {1, true, false, 30, QVPacingAction::kTimerAt, 40},    // playback is paced by its times
      {0, true, false, 30, QVPacingAction::kTimerAt, 40},
  };
  for (const auto& c : cases) {
    QVPacingClock clock = ShownAtT0();
    const uint64_t now = kT0 + 40 * kMs - c.earlyMs * kMs;
    QVPacingInput in = Next(40 * kMs, now, c.kind);
    in.cushionMs = c.kind == 2 ? 200 : 0;
    in.justDecoded = c.justDecoded;
    in.framesQueued = c.framesQueued;
    in.newestQueuedPlayTimeUs = c.framesQueued ? in.playTimeUs + 40 * kMs : 0;
    const QVPacingDecision d = QvPaceHeadPicture(clock, in);
    EXPECT_EQ(d.action, c.action) << "kind " << c.kind << " early " << c.earlyMs << " alone " << c.justDecoded;
    EXPECT_EQ(static_cast<int64_t>(clock.renderClockUs - kT0), c.renderClockAfterMs * 1000)
        << "kind " << c.kind << " early " << c.earlyMs;
    if (c.action == QVPacingAction::kTimerAt) {
      EXPECT_EQ(d.dueMs, kT0 / kMs + 40);
    }
    if (c.action == QVPacingAction::kRenderNow) {
      EXPECT_EQ(clock.lastPlayTimeUs, in.playTimeUs);
    }
  }
}

TEST(StreamPacing, ALiveFrameShownLateBeforeOthersKeepsTheirPace) {
  // The next picture (40 ms on) is paced `lateMs` after its due time, then
  // the one after it 1 ms later, with a picture behind it. A live picture
  // with others queued behind it, less late than the cushion, leaves the
  // clock on its ideal time, so the next is due 40 ms after that; otherwise
  // the clock moves on to now and the next is due 40 ms after now.
  const struct {
    int kind;
    bool framesQueued, pictureBehind;
    uint64_t lateMs;
    bool kept;
  } cases[] = {
      {2, true, false, 10, true},     {2, false, true, 10, true},   {2, true, true, 199, true},
      {2, false, false, 10, false},   // nothing behind: nothing to catch up
      {2, true, false, 200, false},   // as late as the cushion: the cushion evens it out
      {2, true, false, 2, true},      // not late enough to move the clock at all
      {1, true, true, 10, false},     // playback moves on
  };
  for (const auto& c : cases) {
    QVPacingClock clock = ShownAtT0();
    const uint64_t now = kT0 + (40 + c.lateMs) * kMs;
    QVPacingInput in = Next(40 * kMs, now, c.kind);
    in.cushionMs = c.kind == 2 ? 200 : 0;
    in.framesQueued = c.framesQueued;
    in.newestQueuedPlayTimeUs = c.framesQueued ? in.playTimeUs + 40 * kMs : 0;
    in.pictureBehind = c.pictureBehind;
    EXPECT_EQ(QvPaceHeadPicture(clock, in).action, QVPacingAction::kRenderNow);
    const uint64_t shownAt = c.kept ? kT0 + 40 * kMs : now;
    EXPECT_EQ(clock.renderClockUs, shownAt) << "kind " << c.kind << " late " << c.lateMs;

    QVPacingInput next = Next(80 * kMs, now + kMs, c.kind);
    next.cushionMs = in.cushionMs;
    next.pictureBehind = true;
    const QVPacingDecision d = QvPaceHeadPicture(clock, next);
    if (shownAt + 40 * kMs >= now + kMs + 3001) {
      EXPECT_EQ(d.action, QVPacingAction::kTimerAt) << "kind " << c.kind << " late " << c.lateMs;
      EXPECT_EQ(d.dueMs, (shownAt + 40 * kMs) / kMs) << "kind " << c.kind << " late " << c.lateMs;
    } else {
      EXPECT_EQ(d.action, QVPacingAction::kRenderNow) << "kind " << c.kind << " late " << c.lateMs;
    }
  }
}

TEST(StreamPacing, EqualTimesAndJumpsBecomeFortyMilliseconds) {
  const struct {
    int64_t deltaUs;
    bool key, lastKey;
    int mode;
    bool reverse;
    uint64_t intervalUs;  // 0: recheck (the clocks stay)
  } cases[] = {
      {0, false, false, 1, false, 40000},            // same PlayTime
      {5000000, false, false, 1, false, 40000},      // 5 s jump
      {1200000, false, false, 1, false, 0},          // 1.2 s is honoured (checked again later)
      {1200001, false, false, 1, false, 40000},      // just above the limit
      {10000000, true, true, 16, false, 0},          // key to key outside normal speed: honoured
      {10000000, true, true, 1, false, 40000},       // ... but not at normal speed
      {10000000, true, false, 16, false, 20000},     // ... nor when the last was no key frame
      {20000001, true, true, 16, false, 20000},      // over 20 s
      {-40000, false, false, 1, false, 40000},       // backwards without the reverse flag
      {-40000, false, false, 1, true, 40000},        // reverse play: the distance counts
      {-20000, false, false, 1, true, 20000},
  };
  for (const auto& c : cases) {
    QVPacingClock clock = ShownAtT0(c.lastKey);
    QVPacingInput in = Next(c.deltaUs, kT0, 1, c.mode);
    in.isKey = c.key;
    in.reverse = c.reverse;
    const QVPacingDecision d = QvPaceHeadPicture(clock, in);
    if (c.intervalUs == 0) {
      EXPECT_EQ(d.action, QVPacingAction::kRecheck) << c.deltaUs;
      EXPECT_EQ(clock.renderClockUs, kT0) << c.deltaUs;
    } else {
      EXPECT_EQ(clock.renderClockUs - kT0, c.intervalUs) << c.deltaUs << " mode " << c.mode;
    }
  }
}

TEST(StreamPacing, DueTimeDecidesBetweenTimerRecheckAndLateReset) {
  // The next picture is due 40 ms after kT0; the decision is taken at `now`.
  const struct {
    int64_t nowOffsetMs;  // now = kT0 + offset
    QVPacingAction action;
    int64_t renderClockOffsetMs;  // render clock afterwards, from kT0
    uint64_t dueMs;               // from kT0, for timer and recheck
  } cases[] = {
      {-30, QVPacingAction::kRecheck, 0, 10},    // due 70 ms ahead: look again in 40 ms
      {-27, QVPacingAction::kRecheck, 0, 13},    // 67 ms ahead (66.667 ms or more)
      {-26, QVPacingAction::kTimerAt, 40, 40},   // 66 ms ahead
      {-25, QVPacingAction::kTimerAt, 40, 40},   // 65 ms ahead: timer at the due time
      {36, QVPacingAction::kTimerAt, 40, 40},    // 4 ms ahead
      {37, QVPacingAction::kRenderNow, 40, 0},   // 3 ms ahead: due
      {40, QVPacingAction::kRenderNow, 40, 0},   // on time
      {42, QVPacingAction::kRenderNow, 40, 0},   // 2 ms late: ideal time kept
      {43, QVPacingAction::kRenderNow, 43, 0},   // 3 ms late or more: clock reset to now
      {45, QVPacingAction::kRenderNow, 45, 0},   // 5 ms late
      {50, QVPacingAction::kRenderNow, 50, 0},   // 10 ms late
  };
  for (const auto& c : cases) {
    QVPacingClock clock = ShownAtT0();
    const uint64_t now = static_cast<uint64_t>(static_cast<int64_t>(kT0) + c.nowOffsetMs * 1000);
    const QVPacingDecision d = QvPaceHeadPicture(clock, Next(40 * kMs, now));
    EXPECT_EQ(d.action, c.action) << "now " << c.nowOffsetMs;
    EXPECT_EQ(static_cast<int64_t>(clock.renderClockUs - kT0), c.renderClockOffsetMs * 1000)
        << "now " << c.nowOffsetMs;
    if (c.action != QVPacingAction::kRenderNow) {
      EXPECT_EQ(d.dueMs, kT0 / kMs + c.dueMs) << "now " << c.nowOffsetMs;
    }
  }
}

TEST(StreamPacing, SpeedFactorsOfTheModes) {
  const struct {
    int mode;
    uint64_t scaled;
  } cases[] = {{1, 40000}, {2, 40000}, {3, 40000}, {4, 80000},  {5, 160000}, {6, 320000},
               {7, 640000}, {8, 40000}, {15, 40000}, {16, 20000}, {17, 10000}, {18, 5000},
               {19, 2500},  {20, 40000}, {48, 40000}, {50, 40000}};
  for (const auto& c : cases) EXPECT_EQ(QvScaleIntervalByMode(40000, c.mode), c.scaled) << c.mode;
}

}  // namespace
