// The player's connections to the X server for drawing into windows, each
// with its EGL display. Views are spread over a few connections: with a
// software renderer every EGL display has one rasterizer that all its
// contexts take in turn, and each connection carries its views' swaps, so one
// connection would make every view in the process wait for every other.
//
// A connection also follows its views' windows by their events (size,
// exposure, destruction), so that drawing needs no round trip to the server
// to learn a window's size. Windows of other clients accept this: structure
// and exposure events go to every client that selects them.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "sdk/play/render/EglCommon.h"

// What the events of one window said last.
struct X11WindowState {
  std::atomic<int> width{0};
  std::atomic<int> height{0};
  std::atomic<bool> gone{false};
  std::atomic<uint32_t> exposures{0};  // counts exposures and maps
  std::atomic<uint32_t> shmCompletions{0};  // shared-memory puts the server has done with
};

class X11RenderDisplay {
 public:
  // The connection with the fewest views, opened when fewer than the limit
  // are open and each open one has a view already; null when the display
  // cannot be opened or EGL refuses it.
  static std::shared_ptr<X11RenderDisplay> Acquire();
  ~X11RenderDisplay();
  X11RenderDisplay(const X11RenderDisplay&) = delete;
  X11RenderDisplay& operator=(const X11RenderDisplay&) = delete;

  Display* XDisplay() const { return m_x; }
  EGLDisplay Egl() const { return m_egl->display(); }

  // Starts following a window: its events are selected, then its attributes
  // read (so that no change falls between the two). Null when the window
  // does not exist.
  std::shared_ptr<X11WindowState> Watch(Window window, XWindowAttributes* attributes);
  void Unwatch(Window window);
  // Takes in the events that have arrived, without waiting for any.
  void DispatchEvents();
  // Waits up to timeoutMs for the server to send something (events are then
  // taken in by DispatchEvents).
  void WaitForEvents(int timeoutMs);

  // Whether the server takes pictures from shared memory of this process
  // (MIT-SHM on a local server, tried once when the connection opens).
  bool ShmUsable() const { return m_shmCompletion != 0; }

 private:
  X11RenderDisplay(Display* x, std::shared_ptr<EglDisplayRef> egl, int shmCompletion);
  static std::shared_ptr<X11RenderDisplay> Open();
  // The event type of shared-memory completions when a trial segment
  // attaches without an error; 0 otherwise.
  static int ProbeShm(Display* x);

  Display* const m_x;
  std::shared_ptr<EglDisplayRef> m_egl;
  const int m_shmCompletion;
  std::mutex m_eventMutex;  // one reader of the event queue at a time; guards m_windows
  std::unordered_map<Window, std::weak_ptr<X11WindowState>> m_windows;
};
