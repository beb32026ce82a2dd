// The viewer's X11 side: one top-level window holding a grid of native child
// windows, one per stream; the player draws into the children by their ids.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct LiveViewRgb {
  uint8_t r = 0, g = 0, b = 0;
};

class LiveViewWindows {
 public:
  LiveViewWindows() = default;
  ~LiveViewWindows();
  LiveViewWindows(const LiveViewWindows&) = delete;
  LiveViewWindows& operator=(const LiveViewWindows&) = delete;

  // Opens the display and maps a top-level window of widthPx x heightPx split
  // into columns x rows children, at (xPx, yPx) of the screen. False (with a
  // line on stderr) on failure.
  bool Open(int columns, int rows, int widthPx, int heightPx, const std::string& title, int xPx = 0, int yPx = 0);
  size_t Count() const { return m_children.size(); }
  // The X11 id of child i, as the player's window handle.
  void* Handle(size_t i) const;
  // Handles pending events for up to waitMs; false once the user closed the window.
  bool Pump(int waitMs);
  // Colour at the centre of child i, read back from the server.
  bool ProbeCentre(size_t i, LiveViewRgb& rgb);
  // The whole top-level window as an RGB image (rows top to bottom).
  bool Grab(std::vector<uint8_t>& rgb, int& widthPx, int& heightPx);

 private:
  void LayOut(int widthPx, int heightPx);

  Display* m_display = nullptr;
  Window m_top = 0;
  Atom m_deleteAtom = 0;
  int m_columns = 1;
  int m_rows = 1;
  std::vector<Window> m_children;
};
