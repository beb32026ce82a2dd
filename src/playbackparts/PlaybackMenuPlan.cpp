/*
 * Works out the menu from plain flags in layers: the play state gives the basic entries, then
 * rights and synchronous play narrow them. Later steps overwrite earlier ones, so their order
 * matters.
 */
#include "playbackparts/PlaybackMenuPlan.h"

namespace {
constexpr int kTextRecordStop = 272;
constexpr int kTextRecordStart = 263;
constexpr int kTextFullScreenLeave = 205;
constexpr int kTextFullScreenEnter = 99;
}  // namespace

PlaybackMenuEntries playbackEntriesFor(bool playing, bool fullScreen) {
  PlaybackMenuEntries e;
  e.play = !playing;
  e.stop = playing;
  e.record = playing;
  e.snapshot = playing;
  // The fisheye window opens beside the page, which full screen hides.
  e.fisheye = playing && !fullScreen;
  e.fullScreenText = fullScreen ? kTextFullScreenLeave : kTextFullScreenEnter;
  return e;
}

void setPlaybackRecordLook(PlaybackMenuEntries& e, bool recording) {
  e.recordLook = true;
  e.recordText = recording ? kTextRecordStop : kTextRecordStart;
  e.recordPicture = recording ? QStringLiteral("preview/action_record_rec") : QStringLiteral("preview/action_record");
}

PlaybackMenuEntries planPlaybackMenu(const PlaybackMenuWindow& w) {
  if (!w.shown) {
    // Stopped entries offer only play; with that cleared, just the full-screen text is left, and
    // recordLook stays false.
    PlaybackMenuEntries e = playbackEntriesFor(false, w.fullScreen);
    e.play = false;
    return e;
  }
  PlaybackMenuEntries e = playbackEntriesFor(w.playing, w.fullScreen);
  setPlaybackRecordLook(e, w.recording);
  // Playing with the capture right but not the record right offers snapshot and leaves record
  // disabled.
  e.snapshot = w.playing && w.captureRight;
  e.record = w.playing && w.recordRight;
  if (w.syncPlay) {
    // The page starts and stops synchronous windows together.
    e.play = false;
    e.stop = false;
  }
  return e;
}
