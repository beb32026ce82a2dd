// Offscreen drawing surface: a pbuffer on Mesa's surfaceless EGL platform, so
// drawing tests and benchmarks need no display at all. The size can be
// changed between pictures, as a window's can.
#pragma once

#include <EGL/egl.h>

#include <memory>
#include <mutex>

#include "sdk/play/render/EglCommon.h"
#include "sdk/play/render/MemoryFrameTarget.h"
#include "sdk/play/render/RenderSurface.h"

class EglDisplayRef;

class OffscreenSurface : public CRenderSurface {
 public:
  OffscreenSurface(int width, int height, QVGlProfile profile = QVGlProfile::kCore32);
  ~OffscreenSurface() override;
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;

  bool IsValid() const override { return m_context != EGL_NO_CONTEXT; }
  bool MakeCurrent() override;
  void DoneCurrent() override;
  bool QuerySize(int* width, int* height) override;
  // Finishes the frame (a window's swap does the same), so that timings and
  // read-backs see completed pictures.
  void SwapBuffers() override;
  // A pbuffer keeps its pixels: lost only by a resize.
  bool ContentLost() override;

  // Takes effect at the next QuerySize (the next picture), like a resize.
  void Resize(int width, int height);
  // Makes the drawable report itself gone, as a destroyed window does.
  void Vanish();

  // Offers a frame target in memory, as a window offers shared memory, so
  // that tests see the frames a view draws on the processor. Set before
  // the first picture.
  void OfferMemoryTarget() { m_offerMemory = true; }
  QVCpuFrameTarget* CpuTarget() override { return m_offerMemory ? &m_memory : nullptr; }
  const MemoryFrameTarget& Memory() const { return m_memory; }

 private:
  bool RecreatePbuffer(int width, int height);

  std::shared_ptr<EglDisplayRef> m_display;
  EGLConfig m_config = nullptr;
  EGLContext m_context = EGL_NO_CONTEXT;
  EGLSurface m_pbuffer = EGL_NO_SURFACE;
  int m_width = 0;
  int m_height = 0;

  std::mutex m_requestMutex;
  int m_requestedWidth = 0;
  int m_requestedHeight = 0;
  bool m_vanished = false;
  bool m_offerMemory = false;
  MemoryFrameTarget m_memory;
};
