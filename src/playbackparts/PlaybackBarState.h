// What a playback window's control bar shows of its window: the window pushes
// it before the bar shows and whenever it changes while the bar is up.
#pragma once

struct PlaybackBarState {
  bool playing = false;    // the buttons are enabled
  bool recording = false;  // the record button wears the recording picture
  bool zooming = false;    // the bar gives the application the zoom cursor
  bool zoomable = false;   // the channel's device zooms: the zoom button shows
};
