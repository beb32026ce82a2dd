/*
 * Takes EGL from a bare display to a context bound on a thread. A display is initialised and put
 * into a shared reference, a config is chosen on it, a context is created from that config, and
 * the context is then made current for drawing. Each step reports failure through its return
 * value, so a caller can stop at the first one that fails. The shared reference terminates the
 * display in its destructor, so a surface has to hold it for as long as it uses the display.
 */
#include "sdk/play/render/EglCommon.h"

#include <cstdlib>
#include <mutex>

#include "sdk/base/QvLog.h"

void QvPreferOneRasterThread() {
  static std::once_flag once;
  // The last argument 0 keeps a value already in the environment, and call_once lets one thread do
  // the write while other callers wait for it.
  std::call_once(once, [] { setenv("LP_NUM_THREADS", "1", 0); });
}

EglDisplayRef::~EglDisplayRef() {
  if (m_display != EGL_NO_DISPLAY) eglTerminate(m_display);
}

std::shared_ptr<EglDisplayRef> QvInitEglDisplay(EGLDisplay display, const char* what) {
  if (display == EGL_NO_DISPLAY) {
    QvLogWrite(QV_LOG_ERROR, "render: no EGL display for %s", what);
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    QvLogWrite(QV_LOG_ERROR, "render: eglInitialize failed for %s (0x%x)", what, eglGetError());
    return nullptr;
  }
  return std::make_shared<EglDisplayRef>(display);
}

bool QvChooseEglConfig(EGLDisplay display, EGLint surfaceType, EGLint visualId, EGLConfig* config) {
  const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                               EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE};
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, configs, 64, &count) || count <= 0) return false;
  *config = configs[0];
  // The first config is already stored here, so a visualId that matches none of the configs
  // fetched (64 at most) still gives true with that first config.
  if (visualId == 0) return true;
  for (EGLint i = 0; i < count; ++i) {
    EGLint id = 0;
    if (eglGetConfigAttrib(display, configs[i], EGL_NATIVE_VISUAL_ID, &id) && id == visualId) {
      *config = configs[i];
      break;
    }
  }
  return true;
}

EGLContext QvCreateContext(EGLDisplay display, EGLConfig config, QVGlProfile profile) {
  // eglCreateContext creates a context for the API bound on the calling thread, which is OpenGL ES
  // by default, so desktop GL has to be bound first.
  if (!eglBindAPI(EGL_OPENGL_API)) return EGL_NO_CONTEXT;
  const EGLint core[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2,
                         EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  const EGLint legacy[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
  EGLContext context =
      eglCreateContext(display, config, EGL_NO_CONTEXT, profile == QVGlProfile::kCore32 ? core : legacy);
  if (context == EGL_NO_CONTEXT)
    QvLogWrite(QV_LOG_ERROR, "render: no %s context (0x%x)", profile == QVGlProfile::kCore32 ? "GL 3.2 core" : "legacy GL",
               eglGetError());
  return context;
}

bool QvEglMakeCurrent(EGLDisplay display, EGLSurface surface, EGLContext context) {
  // The bound API is per thread, and render tasks run on any pool thread.
  return eglBindAPI(EGL_OPENGL_API) && eglMakeCurrent(display, surface, surface, context);
}

void QvEglDoneCurrent(EGLDisplay display) {
  // Releasing acts on the context of the bound API, so the same API is bound as in
  // QvEglMakeCurrent.
  eglBindAPI(EGL_OPENGL_API);
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
