/*
 * Draws a view's pictures into an X11 window, by EGL swaps or by shared-memory puts. The
 * constructor stops at the first step that fails, which leaves the context or surface unset, so
 * IsValid() is false and the drawing methods return early. Size, exposures and destruction are
 * read from the X11WindowState that the connection's DispatchEvents() updates. Both ways of
 * presenting note the state they drew for, and ContentLost() compares it with the latest one.
 */
#include "sdk/play/render/X11WindowSurface.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "sdk/base/QvLog.h"
#include "sdk/play/render/EglCommon.h"
#include "sdk/play/render/X11RenderDisplay.h"
#include "sdk/play/render/X11ShmTarget.h"

X11WindowSurface::X11WindowSurface(unsigned long window, QVGlProfile profile) : m_window(window) {
  if (window == 0) return;
  m_display = X11RenderDisplay::Acquire();
  if (!m_display) return;
  XWindowAttributes& attributes = m_attributes;
  m_state = m_display->Watch(window, &attributes);
  if (!m_state) {
    QvLogWrite(QV_LOG_ERROR, "render: window 0x%lx does not exist", window);
    return;
  }
  const EGLDisplay egl = m_display->Egl();
  EGLConfig config = nullptr;
  // EGL refuses a window surface whose config does not fit the window's visual, so the config is
  // sought by visual id.
  const EGLint visualId = attributes.visual ? (EGLint)XVisualIDFromVisual(attributes.visual) : 0;
  if (!QvChooseEglConfig(egl, EGL_WINDOW_BIT, visualId, &config)) {
    QvLogWrite(QV_LOG_ERROR, "render: no EGL config for window 0x%lx", window);
    return;
  }
  m_context = QvCreateContext(egl, config, profile);
  if (m_context == EGL_NO_CONTEXT) return;
  // For X11 the platform call takes a pointer to the window id, not the id itself.
  Window native = window;
  m_surface = eglCreatePlatformWindowSurface(egl, config, &native, nullptr);
  if (m_surface == EGL_NO_SURFACE) {
    QvLogWrite(QV_LOG_ERROR, "render: no EGL surface for window 0x%lx (0x%x)", window, eglGetError());
    eglDestroyContext(egl, m_context);
    m_context = EGL_NO_CONTEXT;
  }
}

X11WindowSurface::~X11WindowSurface() {
  if (!m_display) return;
  // Goes before Unwatch(): its destructor may wait for completions, which are counted only while
  // the window is watched.
  m_shmTarget.reset();
  const EGLDisplay egl = m_display->Egl();
  if (m_surface != EGL_NO_SURFACE) eglDestroySurface(egl, m_surface);
  if (m_context != EGL_NO_CONTEXT) eglDestroyContext(egl, m_context);
  if (m_state) m_display->Unwatch(m_window);
}

bool X11WindowSurface::MakeCurrent() {
  if (!IsValid()) return false;
  const EGLDisplay egl = m_display->Egl();
  if (!QvEglMakeCurrent(egl, m_surface, m_context)) return false;
  // The interval applies to the surface bound to the current context, so it can be set only after
  // the call above.
  if (!m_swapIntervalSet) {  // draw as fast as pictures come; pacing is the player's
    eglSwapInterval(egl, 0);
    m_swapIntervalSet = true;
  }
  return true;
}

void X11WindowSurface::DoneCurrent() {
  if (m_display) QvEglDoneCurrent(m_display->Egl());
}

bool X11WindowSurface::QuerySize(int* width, int* height) {
  if (!IsValid() || m_lost) return false;
  m_display->DispatchEvents();
  if (m_state->gone) {
    // Window ids are reused by the X server: once gone, never draw here again.
    m_lost = true;
    return false;
  }
  *width = m_state->width;
  *height = m_state->height;
  return true;
}

void X11WindowSurface::SwapBuffers() {
  if (!IsValid() || m_lost) return;
  // Read before the swap: an exposure arriving during it asks for another.
  const uint32_t exposures = m_state->exposures;
  // Another view on the same connection may take in this window's events meanwhile, so the size is
  // read early too.
  const int width = m_state->width;
  const int height = m_state->height;
  if (!eglSwapBuffers(m_display->Egl(), m_surface)) {
    const EGLint error = eglGetError();
    if (error == EGL_BAD_NATIVE_WINDOW || error == EGL_BAD_SURFACE) m_lost = true;
  }
  XFlush(m_display->XDisplay());  // the picture reaches the server now, not with the next request
  m_swappedExposures = exposures;
  m_swappedWidth = width;
  m_swappedHeight = height;
}

void X11WindowSurface::PresentCpuFrame() {
  if (!IsValid() || m_lost || !m_shmTarget) return;
  const uint32_t exposures = m_state->exposures;
  const int width = m_state->width;
  const int height = m_state->height;
  m_shmTarget->Present();
  m_swappedExposures = exposures;
  m_swappedWidth = width;
  m_swappedHeight = height;
}

bool X11WindowSurface::ContentLost() {
  if (!IsValid() || m_lost) return false;  // nothing to draw into
  // Swapped at 640x480 with 3 exposures, an Expose makes it 4 and this stays true until the next
  // present. The initial -1 sizes make it true before the first one.
  m_display->DispatchEvents();
  return m_state->gone || m_state->exposures != m_swappedExposures || m_state->width != m_swappedWidth ||
         m_state->height != m_swappedHeight;
}

QVCpuFrameTarget* X11WindowSurface::CpuTarget() {
  if (!m_shmTried && IsValid()) {
    m_shmTried = true;
    m_shmTarget = X11ShmTarget::Create(m_display, m_state, m_window, m_attributes);
  }
  // A target that later fails to get a segment reports Refused(), and the view gets null from then
  // on.
  return m_lost || !m_shmTarget || m_shmTarget->Refused() ? nullptr : m_shmTarget.get();
}
