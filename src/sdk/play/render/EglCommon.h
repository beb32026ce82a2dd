// EGL pieces shared by the window and offscreen surfaces: an initialised
// display kept while any surface uses it, config choice and the GL 3.2 core
// context every view draws with.
#pragma once

#include <EGL/egl.h>

#include <memory>

// One initialised EGL display; terminated when the last holder lets go.
class EglDisplayRef {
 public:
  explicit EglDisplayRef(EGLDisplay display) : m_display(display) {}
  ~EglDisplayRef();
  EglDisplayRef(const EglDisplayRef&) = delete;
  EglDisplayRef& operator=(const EglDisplayRef&) = delete;
  EGLDisplay display() const { return m_display; }

 private:
  EGLDisplay m_display;
};

// Asks Mesa's software rasteriser for one thread per display (read when a
// display is initialised; a value the operator set is kept). For windows
// whose server takes no shared memory: there every grid cell is drawn with
// GL, and the rasteriser wakes all its threads for every flush of every
// view; 64 cells drawn so took a fifth less CPU a picture with one thread
// and kept up with more of their pictures (83 % against 49 %). Where the
// server takes shared memory the cells need no rasteriser, and the few
// large views that do keep all its threads.
void QvPreferOneRasterThread();

// Initialises an EGL display; null (and one log line) when EGL refuses.
std::shared_ptr<EglDisplayRef> QvInitEglDisplay(EGLDisplay display, const char* what);

// A config of 8-bit RGB with a 24-bit depth buffer that renders desktop GL on
// the given surface type; when visualId is not 0 one whose native visual
// matches is preferred. False when there is none.
bool QvChooseEglConfig(EGLDisplay display, EGLint surfaceType, EGLint visualId, EGLConfig* config);

// Context kinds of the views: OpenGL 3.2 core (core-profile and fisheye
// views) or a legacy context with the fixed-function pipeline (legacy view).
enum class QVGlProfile { kCore32, kLegacy };

// A context of the profile; EGL_NO_CONTEXT on failure.
EGLContext QvCreateContext(EGLDisplay display, EGLConfig config, QVGlProfile profile);

// Makes context and surface current for desktop GL on the calling thread.
bool QvEglMakeCurrent(EGLDisplay display, EGLSurface surface, EGLContext context);
void QvEglDoneCurrent(EGLDisplay display);
