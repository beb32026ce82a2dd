#include "sdk/play/StreamPacing.h"

uint64_t QvScaleIntervalByMode(uint64_t intervalUs, int mode) {
  if (mode >= 4 && mode <= 7) return intervalUs << (mode - 3);
  if (mode >= 16 && mode <= 19) return intervalUs >> (mode - 15);
  return intervalUs;
}

namespace {

// A live stream shortens its intervals while too much is queued behind the
// picture shown last.
uint64_t ApplyCushion(uint64_t intervalUs, const QVPacingInput& in, uint64_t lastPlayTimeUs) {
  if (in.cushionMs == 0 || !in.framesQueued) return intervalUs;
  if (in.newestQueuedPlayTimeUs <= lastPlayTimeUs) return intervalUs;
  const uint64_t backlogMs = (in.newestQueuedPlayTimeUs - lastPlayTimeUs) / 1000;
  const uint64_t cushion = static_cast<uint64_t>(in.cushionMs);
  if (backlogMs < cushion) return intervalUs;
  if (backlogMs < cushion * 3 / 2) return intervalUs * 19 / 20;
  if (backlogMs < cushion * 2) return intervalUs * 17 / 20;
  return intervalUs * 15 / 20;
}

// Late pictures do not pile up lateness: the clock moves on to now. A live
// picture shown late with others queued behind it keeps the clock on its
// ideal time instead, as long as it is less late than the cushion: the ones
// behind were filmed on that pace and are shown at once until it is caught
// up, where moving the clock on would hold every later picture back by the
// lateness of one render. A larger pile-up is evened out by the cushion.
bool CatchesUpOnItsOwnTime(const QVPacingInput& in, int64_t latenessUs) {
  return in.kind == 2 && (in.framesQueued || in.pictureBehind) && latenessUs < int64_t(in.cushionMs) * 1000;
}

}  // namespace

QVPacingDecision QvPaceHeadPicture(QVPacingClock& clock, const QVPacingInput& in) {
  if (clock.renderClockUs == 0 || clock.lastPlayTimeUs == 0) {
    clock.renderClockUs = in.nowUs;
    clock.lastPlayTimeUs = in.playTimeUs;
    clock.lastWasKey = in.isKey;
    return {QVPacingAction::kRenderNow, 0};
  }

  uint64_t d = in.playTimeUs - clock.lastPlayTimeUs;
  if (in.reverse && in.playTimeUs < clock.lastPlayTimeUs) d = clock.lastPlayTimeUs - in.playTimeUs;
  if (d == 0) d = kQvDefaultFrameIntervalUs;

  // Gaps between two key frames are honoured up to 20 s outside normal
  // speed (key-frame-only recordings); other jumps are shown 40 ms later.
  uint64_t limit = kQvMaxFrameIntervalUs;
  if (in.isKey && clock.lastWasKey && in.mode != 1) limit = kQvMaxKeyFrameIntervalUs;
  if (d > limit) d = kQvDefaultFrameIntervalUs;

  if (in.kind == 2) {
    d = ApplyCushion(d, in, clock.lastPlayTimeUs);
  } else {
    d = QvScaleIntervalByMode(d, in.mode);
  }

  const uint64_t due = clock.renderClockUs + d;
  const int64_t m = static_cast<int64_t>(due - in.nowUs);
  if (in.kind == 2 && m >= kQvTimerThresholdUs && in.justDecoded && !in.framesQueued) {
    // A live picture decoded on its own is early only against a clock that
    // an earlier late picture moved to its own lateness: a camera sends no
    // faster than it films. Waiting would hand that lateness on to every
    // later picture (until the cushion's backlog is queued), so it is shown
    // as it comes; pictures that queue up behind one another are spaced.
    clock.renderClockUs = in.nowUs;
    clock.lastPlayTimeUs = in.playTimeUs;
    clock.lastWasKey = in.isKey;
    return {QVPacingAction::kRenderNow, 0};
  }
  if (m >= kQvRecheckThresholdUs) {
    return {QVPacingAction::kRecheck, in.nowUs / 1000 + kQvRecheckDelayMs};
  }
  clock.renderClockUs = due;
  clock.lastPlayTimeUs = in.playTimeUs;
  clock.lastWasKey = in.isKey;
  if (m >= kQvTimerThresholdUs) return {QVPacingAction::kTimerAt, due / 1000};
  if (m <= kQvLateResetUs && !CatchesUpOnItsOwnTime(in, -m)) clock.renderClockUs = in.nowUs;
  return {QVPacingAction::kRenderNow, 0};
}
