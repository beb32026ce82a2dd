/*
 * Provides a GL context on a pbuffer whose size can change between pictures. The constructor takes
 * a shared display, a config, a pbuffer and last a context, and stops at the first failure. Resize
 * and Vanish only note a request under m_requestMutex; the drawing side acts on it in QuerySize,
 * which must therefore run before MakeCurrent for a new size to be used.
 */
#include "sdk/play/render/OffscreenSurface.h"

#include <EGL/eglext.h>

#include "sdk/base/QvLog.h"
#include "sdk/play/render/EglCommon.h"
#include "sdk/play/gl/GlApi.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace {

std::shared_ptr<EglDisplayRef> AcquireSurfacelessDisplay() {
  static std::mutex mutex;
  // A weak reference lets the display go with its last surface. After a failed start the cache is
  // empty, so the next surface tries again.
  static std::weak_ptr<EglDisplayRef> cache;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto existing = cache.lock()) return existing;
  auto display =
      QvInitEglDisplay(eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr), "offscreen");
  cache = display;
  return display;
}

}  // namespace

OffscreenSurface::OffscreenSurface(int width, int height, QVGlProfile profile)
    : m_requestedWidth(width), m_requestedHeight(height) {
  if (width <= 0 || height <= 0) return;
  m_display = AcquireSurfacelessDisplay();
  if (!m_display) return;
  if (!QvChooseEglConfig(m_display->display(), EGL_PBUFFER_BIT, 0, &m_config)) {
    QvLogWrite(QV_LOG_ERROR, "render: no offscreen EGL config");
    return;
  }
  if (!RecreatePbuffer(width, height)) return;
  // Created last because IsValid tests only the context: a valid surface thus has a display and a
  // pbuffer too.
  m_context = QvCreateContext(m_display->display(), m_config, profile);
}

OffscreenSurface::~OffscreenSurface() {
  if (!m_display) return;
  if (m_pbuffer != EGL_NO_SURFACE) eglDestroySurface(m_display->display(), m_pbuffer);
  if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display->display(), m_context);
}

bool OffscreenSurface::RecreatePbuffer(int width, int height) {
  const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface pbuffer = eglCreatePbufferSurface(m_display->display(), m_config, attributes);
  if (pbuffer == EGL_NO_SURFACE) {
    QvLogWrite(QV_LOG_ERROR, "render: no %dx%d pbuffer (0x%x)", width, height, eglGetError());
    return false;
  }
  // The old pbuffer goes only after the new one exists, so a failed resize leaves the surface
  // usable at its former size.
  if (m_pbuffer != EGL_NO_SURFACE) eglDestroySurface(m_display->display(), m_pbuffer);
  m_pbuffer = pbuffer;
  m_width = width;
  m_height = height;
  return true;
}

bool OffscreenSurface::MakeCurrent() {
  return IsValid() && QvEglMakeCurrent(m_display->display(), m_pbuffer, m_context);
}

void OffscreenSurface::DoneCurrent() {
  if (m_display) QvEglDoneCurrent(m_display->display());
}

bool OffscreenSurface::QuerySize(int* width, int* height) {
  if (!IsValid()) return false;
  int w, h;
  {
    std::lock_guard<std::mutex> lock(m_requestMutex);
    if (m_vanished) return false;
    w = m_requestedWidth;
    h = m_requestedHeight;
  }
  // After Resize(640, 480) on a 320 x 240 surface, this call builds the new pbuffer and reports
  // 640 x 480. The request lock is already released, so Resize does not wait for EGL.
  if ((w != m_width || h != m_height) && !RecreatePbuffer(w, h)) return false;
  *width = m_width;
  *height = m_height;
  return true;
}

void OffscreenSurface::SwapBuffers() {
  if (IsValid()) glFinish();
}

bool OffscreenSurface::ContentLost() {
  std::lock_guard<std::mutex> lock(m_requestMutex);
  // A vanished surface reports no loss, as there is nothing left to draw again.
  return !m_vanished && (m_requestedWidth != m_width || m_requestedHeight != m_height);
}

void OffscreenSurface::Resize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  std::lock_guard<std::mutex> lock(m_requestMutex);
  m_requestedWidth = width;
  m_requestedHeight = height;
}

void OffscreenSurface::Vanish() {
  std::lock_guard<std::mutex> lock(m_requestMutex);
  m_vanished = true;
}
