// The playback grid's context menu decisions for the current window, as a
// table over window state, rights, synchronous playback and full screen.
#include <gtest/gtest.h>

#include "playbackparts/PlaybackMenuPlan.h"

namespace {

// Baseline for the table below: shown, playing and holding both rights, with full screen,
// recording and synchronous playback left at their defaults. Each row's window starts from it, so
// a change here reaches every expectation.
PlaybackMenuWindow playing() {
  PlaybackMenuWindow w;
  w.shown = true;
  w.playing = true;
  w.captureRight = true;
  w.recordRight = true;
  return w;
}

}  // namespace

TEST(PlaybackMenuPlan, EntriesFollowStateRightsSyncAndFullScreen) {
  // Rows fill these fields by position. Two neighbouring bools swapped here but not in the rows
  // would still compile and check the wrong entry.
  struct Case {
    const char* what;
    PlaybackMenuWindow window;
    bool play, stop, snapshot, record, fisheye, recordLook;
    int recordText, fullScreenText;
    const char* recordPicture;
  };
  // One right is taken away at a time, which shows that snapshot follows the capture right and
  // record follows the record right, while stop and fisheye need neither.
  PlaybackMenuWindow captureOnly = playing();
  captureOnly.recordRight = false;
  PlaybackMenuWindow recordOnly = playing();
  recordOnly.captureRight = false;
  // Differs from the row before it only by full screen: fisheye goes from true to false and the
  // full screen text from 99 to 205, while snapshot stays on.
  PlaybackMenuWindow captureOnlyFull = captureOnly;
  captureOnlyFull.fullScreen = true;
  PlaybackMenuWindow stopped = playing();
  stopped.playing = false;
  PlaybackMenuWindow recording = playing();
  recording.recording = true;
  PlaybackMenuWindow sync = playing();
  sync.syncPlay = true;
  // Copied from the stopped window, which alone would offer play; with synchronous playback on,
  // play is expected off too, so neither play nor stop is offered.
  PlaybackMenuWindow syncStopped = stopped;
  syncStopped.syncPlay = true;
  PlaybackMenuWindow noRights = playing();
  noRights.captureRight = false;
  noRights.recordRight = false;
  // Still playing, recording and with both rights, so the row shows that a window not shown
  // overrides them all: the text stays 263, not the 272 of a recording window, and recordLook is
  // false.
  PlaybackMenuWindow hidden = playing();
  hidden.shown = false;
  hidden.recording = true;
  PlaybackMenuWindow hiddenFull = hidden;
  hiddenFull.fullScreen = true;
  const Case cases[] = {
      {"playing, all rights", playing(), false, true, true, true, true, true, 263, 99, "preview/action_record"},
      {"capture right only", captureOnly, false, true, true, false, true, true, 263, 99, "preview/action_record"},
      {"record right only", recordOnly, false, true, false, true, true, true, 263, 99, "preview/action_record"},
      {"capture right only, full screen", captureOnlyFull, false, true, true, false, false, true, 263, 205,
       "preview/action_record"},
      {"no rights", noRights, false, true, false, false, true, true, 263, 99, "preview/action_record"},
      {"stopped", stopped, true, false, false, false, false, true, 263, 99, "preview/action_record"},
      {"recording", recording, false, true, true, true, true, true, 272, 99, "preview/action_record_rec"},
      {"synchronous, playing", sync, false, false, true, true, true, true, 263, 99, "preview/action_record"},
      {"synchronous, stopped", syncStopped, false, false, false, false, false, true, 263, 99,
       "preview/action_record"},
      // No channel or no record files: only full screen; the record entry
      // keeps the look it had.
      {"no records shown", hidden, false, false, false, false, false, false, 263, 99, "preview/action_record"},
      {"no records shown, full screen", hiddenFull, false, false, false, false, false, false, 263, 205,
       "preview/action_record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlaybackMenuEntries e = planPlaybackMenu(c.window);
    EXPECT_EQ(e.play, c.play);
    EXPECT_EQ(e.stop, c.stop);
    EXPECT_EQ(e.snapshot, c.snapshot);
    EXPECT_EQ(e.record, c.record);
    EXPECT_EQ(e.fisheye, c.fisheye);
    EXPECT_EQ(e.recordLook, c.recordLook);
    EXPECT_EQ(e.recordText, c.recordText);
    EXPECT_EQ(e.recordPicture, QLatin1String(c.recordPicture));
    EXPECT_EQ(e.fullScreenText, c.fullScreenText);
  }
}

TEST(PlaybackMenuPlan, PlayAndStopHandlersEnableByTheWindowsNewState) {
  // After the play or stop entry ran: the entries follow the window's new
  // playing state; rights are not asked again until the next right press.
  const PlaybackMenuEntries on = playbackEntriesFor(true, false);
  EXPECT_FALSE(on.play);
  EXPECT_TRUE(on.stop && on.snapshot && on.record && on.fisheye);
  // Full screen removes fisheye and leaves the other three on, the same rule as in the table.
  const PlaybackMenuEntries onFull = playbackEntriesFor(true, true);
  EXPECT_TRUE(onFull.stop && onFull.snapshot && onFull.record);
  EXPECT_FALSE(onFull.fisheye);
  const PlaybackMenuEntries off = playbackEntriesFor(false, false);
  EXPECT_TRUE(off.play);
  EXPECT_FALSE(off.stop || off.snapshot || off.record || off.fisheye);
}
