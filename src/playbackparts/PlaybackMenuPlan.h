// What the playback grid's context menu offers for the page's current
// window, apart from the widgets: which entries are enabled, and the texts
// and pictures of the record and full-screen entries.
#pragma once

#include <QString>

struct PlaybackMenuWindow {
  // A current window that holds a channel and shows its day's record files.
  bool shown = false;
  bool playing = false;
  bool recording = false;
  bool captureRight = false;
  bool recordRight = false;
  // The page plays its windows together: it starts and stops them all.
  bool syncPlay = false;
  bool fullScreen = false;
};

struct PlaybackMenuEntries {
  bool play = false;
  bool stop = false;
  bool snapshot = false;
  bool record = false;
  bool fisheye = false;
  // False: the record entry keeps the text and picture it had.
  bool recordLook = false;
  int recordText = 263;
  QString recordPicture = QStringLiteral("preview/action_record");
  int fullScreenText = 99;
};

// The entries of a playing or a stopped window, before rights and modes.
PlaybackMenuEntries playbackEntriesFor(bool playing, bool fullScreen);
// The record entry's look while the window records or not.
void setPlaybackRecordLook(PlaybackMenuEntries& entries, bool recording);
// The whole menu for a right press.
PlaybackMenuEntries planPlaybackMenu(const PlaybackMenuWindow& window);
