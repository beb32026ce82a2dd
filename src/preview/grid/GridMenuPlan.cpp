/*
 * Turns a snapshot of the selected cell's state into the flags, texts and pictures of the context
 * menu. Later rules take back what earlier ones granted, so their order matters.
 */
#include "preview/grid/GridMenuPlan.h"

namespace {
constexpr int kTextRecordStop = 272;
constexpr int kTextRecordStart = 263;
constexpr int kTextTalkStop = 273;
constexpr int kTextTalkStart = 266;
constexpr int kTextFullScreenLeave = 205;
constexpr int kTextFullScreenEnter = 99;
constexpr int kPlaying = 2;
}  // namespace

GridMenuEntries planGridMenu(const GridMenuCell& cell) {
  GridMenuEntries e;
  if (cell.hasChannel) {
    e.colour = true;
    e.stop = true;
    if (!cell.liveFound) {
      // The fields not yet set keep their defaults, the full-screen text included, since no menu
      // appears.
      e.show = false;
      return e;
    }
    e.recordText = cell.recording ? kTextRecordStop : kTextRecordStart;
    e.recordPicture = cell.recording ? QStringLiteral("preview/action_record_rec") : QStringLiteral("preview/action_record");
    const bool playing = cell.previewStatus == kPlaying;
    e.snapshot = playing && cell.captureRight;
    e.record = playing && cell.recordRight;
    e.talkVisible = cell.deviceTalk;
    e.talk = true;
    e.talkText = cell.talking ? kTextTalkStop : kTextTalkStart;
    e.talkPicture = cell.talking ? QStringLiteral("preview/action_talk_on") : QStringLiteral("preview/action_talk");
    // The cell that is itself talking is left out, so that its talk can still be stopped.
    if (!cell.talking && cell.openTalks > 0) {
      // One talk at a time.
      e.talk = false;
      e.talkText = kTextTalkStart;
      e.talkPicture = QStringLiteral("preview/action_talk");
    }
    e.fisheyeVisible = cell.fisheye;
    e.fisheye = cell.fisheye;
    // Runs last to override the flags set above; talk and fisheye are disabled here but stay
    // visible if they were.
    if (cell.vendorType != 0) {
      e.fisheye = false;
      e.talk = false;
      e.colour = false;
    }
  }
  // Set without a channel too, so an empty cell still offers the full-screen entry.
  e.fullScreenText = cell.fullScreen ? kTextFullScreenLeave : kTextFullScreenEnter;
  return e;
}
