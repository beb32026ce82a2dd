// Frames drawn on the processor handed to a native X11 window through
// shared memory: two images, one being drawn while the server may still be
// reading the other; the server's completion events (read by the render
// connection with the window's other events) say when an image is free.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>

#include "sdk/play/render/CpuFrameTarget.h"

class X11RenderDisplay;
struct X11WindowState;

class X11ShmTarget : public QVCpuFrameTarget {
 public:
  // Null when the server takes no shared memory or the window's pixels are
  // not 32-bit blue-green-red words (the view then draws with GL).
  static std::unique_ptr<X11ShmTarget> Create(std::shared_ptr<X11RenderDisplay> display,
                                              std::shared_ptr<X11WindowState> state, Window window,
                                              const XWindowAttributes& attributes);
  ~X11ShmTarget() override;
  X11ShmTarget(const X11ShmTarget&) = delete;
  X11ShmTarget& operator=(const X11ShmTarget&) = delete;

  bool Begin(int width, int height, uint8_t** pixels, int* stride) override;
  void Present() override;
  bool ReadBack(std::vector<uint8_t>& rgba, int* width, int* height) override;
  // No segment could be had: the window is drawn with GL from then on.
  bool Refused() const { return m_refused; }

 private:
  struct Image {
    XShmSegmentInfo info{};
    XImage* image = nullptr;
    uint32_t putNumber = 0;  // which put showed it last (0: none)
  };
  X11ShmTarget(std::shared_ptr<X11RenderDisplay> display, std::shared_ptr<X11WindowState> state, Window window,
               Visual* visual, int depth);
  bool Allocate(Image& image, int width, int height);
  void Release(Image& image);
  // Waits (bounded) until the server has read the image's last put.
  void WaitUntilRead(const Image& image);

  std::shared_ptr<X11RenderDisplay> m_display;
  std::shared_ptr<X11WindowState> m_state;
  const Window m_window;
  Visual* const m_visual;
  const int m_depth;
  GC m_gc = nullptr;
  Image m_images[2];
  int m_current = 0;  // the image begun last
  int m_shown = -1;   // the image presented last
  uint32_t m_puts = 0;
  uint32_t m_completionsAtStart = 0;
  bool m_waitTimedOut = false;
  bool m_refused = false;  // no segment could be had: the view draws with GL
};
