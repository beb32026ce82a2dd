// The road part of the live-view benchmark: the real program qvclient on a
// journey's X server, a channel opened by a double click and the device's
// group by its "open all", timed from the input to the pictures on screen.
#pragma once

struct RoadOptions {
  int repeat = 5;
  const char* qvclient = nullptr;
  const char* qvdemoProfile = nullptr;
  const char* defaultDb = nullptr;
};

// Prints the figures; 0 when every run reached its pictures.
int runRoadTimes(const RoadOptions& options);
