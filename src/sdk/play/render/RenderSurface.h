// Where a view draws: a GL 3.2 core context together with its drawable. The
// drawing code (CoreRenderView) only sees this interface, so the X11 window
// surface and the offscreen surface of the tests share all of it.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/play/render/CpuFrameTarget.h"

class CRenderSurface {
 public:
  virtual ~CRenderSurface() = default;

  // True when a context exists; false after a failed construction.
  virtual bool IsValid() const = 0;
  // Makes the context and drawable current on the calling thread.
  virtual bool MakeCurrent() = 0;
  // Releases the context from the calling thread (another may take it next).
  virtual void DoneCurrent() = 0;
  // The drawable's current size. False when the drawable is gone; a surface
  // whose drawable vanished stays gone.
  virtual bool QuerySize(int* width, int* height) = 0;
  virtual void SwapBuffers() = 0;
  // Whether what the last swap showed may be gone from the drawable (it was
  // resized or exposed since), so that the picture has to be drawn again.
  virtual bool ContentLost() = 0;
  // Where frames drawn on the processor can go without GL (CpuFrameTarget.h),
  // or null. Used from the drawing thread under the view's lock.
  virtual QVCpuFrameTarget* CpuTarget() { return nullptr; }
  // Shows the frame begun on the CPU target, as SwapBuffers shows a GL frame.
  virtual void PresentCpuFrame() {
    if (QVCpuFrameTarget* target = CpuTarget()) target->Present();
  }
};

// Keeps a surface's context current on the calling thread for one scope.
class CurrentScope {
 public:
  explicit CurrentScope(CRenderSurface& surface) : m_surface(surface), m_ok(surface.MakeCurrent()) {}
  ~CurrentScope() {
    if (m_ok) m_surface.DoneCurrent();
  }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;
  bool ok() const { return m_ok; }

 private:
  CRenderSurface& m_surface;
  bool m_ok;
};
