// Process-wide settings of the player, written once by QVPlayInitPlayLib
// before any instance exists.
#pragma once

#include <atomic>

// Application type: 4 selects the core-profile renderer for new windows; 1
// lowers the frame queue limit of live streams to 150 frames.
extern std::atomic<int> g_AppType;

constexpr int kQvAppTypeSmallQueue = 1;
constexpr int kQvAppTypeCoreRender = 4;
