// Surface of a native X11 window (the window id of a native child widget of
// the application). The view draws with its own EGL context through one of
// the player's render connections to the X server (X11RenderDisplay.h). The
// window's size and its exposures come from its events, read as they arrive,
// so drawing a picture needs no round trip to the server; a window that
// vanishes (destroyed by its owner while pictures still arrive) only makes
// the surface report itself gone.
#pragma once

#include <EGL/egl.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "sdk/play/render/EglCommon.h"
#include "sdk/play/render/RenderSurface.h"

class X11RenderDisplay;
class X11ShmTarget;
struct X11WindowState;

class X11WindowSurface : public CRenderSurface {
 public:
  explicit X11WindowSurface(unsigned long window, QVGlProfile profile = QVGlProfile::kCore32);
  ~X11WindowSurface() override;
  X11WindowSurface(const X11WindowSurface&) = delete;
  X11WindowSurface& operator=(const X11WindowSurface&) = delete;

  bool IsValid() const override { return m_context != EGL_NO_CONTEXT && m_surface != EGL_NO_SURFACE; }
  bool MakeCurrent() override;
  void DoneCurrent() override;
  bool QuerySize(int* width, int* height) override;
  void SwapBuffers() override;
  bool ContentLost() override;
  // Shared memory of the window's connection; made on first use.
  QVCpuFrameTarget* CpuTarget() override;
  void PresentCpuFrame() override;

 private:
  std::shared_ptr<X11RenderDisplay> m_display;
  std::shared_ptr<X11WindowState> m_state;
  const unsigned long m_window;
  EGLContext m_context = EGL_NO_CONTEXT;
  EGLSurface m_surface = EGL_NO_SURFACE;
  XWindowAttributes m_attributes{};
  std::unique_ptr<X11ShmTarget> m_shmTarget;
  bool m_shmTried = false;
  bool m_swapIntervalSet = false;
  std::atomic<bool> m_lost{false};
  // What the window was like at the last swap.
  int m_swappedWidth = -1;
  int m_swappedHeight = -1;
  uint32_t m_swappedExposures = 0;
};

// X errors on the render connections that the renderer tolerates (a window
// destroyed under it gives BadWindow/BadDrawable and the like); for tests.
unsigned long QvX11RenderErrorCount();
