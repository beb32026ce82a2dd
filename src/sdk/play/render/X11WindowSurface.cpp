#include "sdk/play/render/X11WindowSurface.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "sdk/base/QvLog.h"
#include "sdk/play/render/EglCommon.h"

#ifndef EGL_PLATFORM_X11_KHR
#define EGL_PLATFORM_X11_KHR 0x31D5
#endif

namespace {

std::atomic<Display*> g_renderDisplay{nullptr};
std::atomic<unsigned long> g_renderErrors{0};
XErrorHandler g_previousHandler = nullptr;

// Errors on our own connection come from windows that vanished under a view
// (or requests racing their destruction); they are counted and dropped. Other
// connections keep whatever handler they had.
int OnXError(Display* display, XErrorEvent* event) {
  if (display == g_renderDisplay.load()) {
    if (g_renderErrors.fetch_add(1) < 8)
      QvLogWrite(QV_LOG_WARNING, "render: X error %d (request %d) on window 0x%lx ignored", event->error_code,
                  event->request_code, event->resourceid);
    return 0;
  }
  return g_previousHandler ? g_previousHandler(display, event) : 0;
}

// A busy X server can refuse a connection for a moment (full listen queue);
// a view that cannot connect would stay dark, so try a few times.
Display* OpenWithRetry() {
  for (int attempt = 1;; ++attempt) {
    if (Display* x = XOpenDisplay(nullptr)) return x;
    if (attempt == 5) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
  }
}

}  // namespace

// The process's connection to the X server for rendering, with its EGL
// display; shared by all window surfaces and closed with the last of them.
class X11RenderDisplay {
 public:
  static std::shared_ptr<X11RenderDisplay> Acquire() {
    static std::mutex mutex;
    static std::weak_ptr<X11RenderDisplay> cache;
    std::lock_guard<std::mutex> lock(mutex);
    if (auto existing = cache.lock()) return existing;
    static std::once_flag once;
    std::call_once(once, [] {
      XInitThreads();
      g_previousHandler = XSetErrorHandler(OnXError);
    });
    Display* x = OpenWithRetry();
    if (!x) {
      QvLogWrite(QV_LOG_ERROR, "render: cannot open the X display");
      return nullptr;
    }
    g_renderDisplay = x;
    auto egl = QvInitEglDisplay(eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x, nullptr), "X11");
    if (!egl) {
      g_renderDisplay = nullptr;
      XCloseDisplay(x);
      return nullptr;
    }
    auto display = std::shared_ptr<X11RenderDisplay>(new X11RenderDisplay(x, std::move(egl)));
    cache = display;
    return display;
  }

  ~X11RenderDisplay() {
    egl.reset();
    g_renderDisplay = nullptr;
    XCloseDisplay(x);
  }

  Display* const x;
  std::shared_ptr<EglDisplayRef> egl;

 private:
  X11RenderDisplay(Display* display, std::shared_ptr<EglDisplayRef> eglDisplay)
      : x(display), egl(std::move(eglDisplay)) {}
};

X11WindowSurface::X11WindowSurface(unsigned long window, QvGlProfile profile) : m_window(window) {
  if (window == 0) return;
  m_display = X11RenderDisplay::Acquire();
  if (!m_display) return;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(m_display->x, window, &attributes)) {
    QvLogWrite(QV_LOG_ERROR, "render: window 0x%lx does not exist", window);
    return;
  }
  const EGLDisplay egl = m_display->egl->display();
  EGLConfig config = nullptr;
  const EGLint visualId = attributes.visual ? (EGLint)XVisualIDFromVisual(attributes.visual) : 0;
  if (!QvChooseEglConfig(egl, EGL_WINDOW_BIT, visualId, &config)) {
    QvLogWrite(QV_LOG_ERROR, "render: no EGL config for window 0x%lx", window);
    return;
  }
  m_context = QvCreateContext(egl, config, profile);
  if (m_context == EGL_NO_CONTEXT) return;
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
  const EGLDisplay egl = m_display->egl->display();
  if (m_surface != EGL_NO_SURFACE) eglDestroySurface(egl, m_surface);
  if (m_context != EGL_NO_CONTEXT) eglDestroyContext(egl, m_context);
}

bool X11WindowSurface::MakeCurrent() {
  if (!IsValid()) return false;
  const EGLDisplay egl = m_display->egl->display();
  if (!QvEglMakeCurrent(egl, m_surface, m_context)) return false;
  if (!m_swapIntervalSet) {  // draw as fast as pictures come; pacing is the player's
    eglSwapInterval(egl, 0);
    m_swapIntervalSet = true;
  }
  return true;
}

void X11WindowSurface::DoneCurrent() {
  if (m_display) QvEglDoneCurrent(m_display->egl->display());
}

bool X11WindowSurface::QuerySize(int* width, int* height) {
  if (!IsValid() || m_lost) return false;
  Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(m_display->x, m_window, &root, &x, &y, &w, &h, &border, &depth)) {
    // Window ids are reused by the X server: once gone, never draw here again.
    m_lost = true;
    return false;
  }
  *width = (int)w;
  *height = (int)h;
  return true;
}

void X11WindowSurface::SwapBuffers() {
  if (!IsValid() || m_lost) return;
  if (!eglSwapBuffers(m_display->egl->display(), m_surface)) {
    const EGLint error = eglGetError();
    if (error == EGL_BAD_NATIVE_WINDOW || error == EGL_BAD_SURFACE) m_lost = true;
  }
  XFlush(m_display->x);  // the picture reaches the server now, not with the next request
}

unsigned long QvX11RenderErrorCount() { return g_renderErrors.load(); }
