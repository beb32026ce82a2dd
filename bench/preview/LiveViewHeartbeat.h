// The interface thread's heartbeat with the live-view page playing a grid of
// many cells: a 10 ms timer on the main thread, each tick's lateness.
#pragma once

struct HeartbeatOptions {
  int cells = 64;
  int fps = 25;
  int warmupS = 5;
  int seconds = 20;
  const char* devsim = nullptr;  // the simulator program
};

// Prints one line of figures; 0 when every cell showed its channel.
int runHeartbeat(const HeartbeatOptions& options);
