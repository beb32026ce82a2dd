// What the main window asks of a live-view page ("Mainview") when it saves
// and restores the window state: the page fills and takes back the record of
// its grid. The live-view page implements it; the main window finds it on a
// page with dynamic_cast.
#pragma once

#include "core/services/WindowStatus.h"

class QVLiveViewStatusApi {
 public:
  virtual ~QVLiveViewStatusApi() = default;
  // Fills the layout index, the first (or enlarged) cell and the streams.
  virtual void getLastStatus(MainViewStatus& status) = 0;
  // Switches to the layout and hands the record to the grid.
  virtual void restoreLastStatus(MainViewStatus& status) = 0;
};
