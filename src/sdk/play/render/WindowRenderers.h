// The two window renderers a play instance chooses between (application type
// 4 gives CAppleRender, any other CSafariRender). Both host one view and
// forward pictures and drawing calls to it; without a view every forwarding
// call answers -1.
#pragma once

#include <memory>

#include "sdk/play/render/BaseRender.h"

class IRenderView;
class CRenderSurface;

// Core-profile renderer: YUV converted in a shader, overlays, zoom and fitted
// viewport. The window is the X11 window id of a native child widget.
class CAppleRender : public CBaseRender {
 public:
  explicit CAppleRender(void* window);
  // Draws into the given surface instead (offscreen surfaces in tests and
  // benchmarks); window is only kept as the renderer's handle.
  CAppleRender(void* window, std::unique_ptr<CRenderSurface> surface);
  ~CAppleRender() override;

  int Update(const QVDecFrame* picture) override;
  int Refresh(const QVDecFrame* picture) override;
  int FishSetMode(int mode) override;
  int FishControl(QVFishControlRequest* request) override;
  int SetColor(const qv_color* color) override;
  int DrawLine(const qv_rect* lines, int count) override;
  int DrawRect(const qv_rect* rects, int count) override;
  int DrawSolidRect(const qv_rect* rects, int count, float alpha) override;
  int DrawHollowCircle(const qv_rect* rects, int count) override;
  int DrawText(const char* text, const qv_rect* rect) override;
  int DeletePicture(int id) override;
  int DrawPicture(int id, const qv_rect* rect, float alpha) override;
  bool WindowInZoomStatus() override;
  std::shared_ptr<const QVPreparedPicture> Prepare(const QVDecFrame& picture) override;

  bool HasView() const { return m_view != nullptr; }
  IRenderView* View() const { return m_view.get(); }

 private:
  std::unique_ptr<IRenderView> m_view;
};

// Renderer of the other application types: hosts the legacy view
// (fixed-function GL in a legacy context), or the fisheye view (GL 3.2 core)
// when built with fishEye. It does not implement the drawing primitives (they
// stay at the base's -1). A view that cannot be created leaves it answering
// -1.
class CSafariRender : public CBaseRender {
 public:
  CSafariRender(void* window, bool fishEye);
  // Draws into the given surface instead (offscreen surfaces in tests); it
  // must have the context kind of the view (legacy or 3.2 core).
  CSafariRender(void* window, bool fishEye, std::unique_ptr<CRenderSurface> surface);
  ~CSafariRender() override;

  int Update(const QVDecFrame* picture) override;
  int Refresh(const QVDecFrame* picture) override;
  int FishSetMode(int mode) override;
  int FishControl(QVFishControlRequest* request) override;
  bool WindowInZoomStatus() override { return false; }

  bool HasView() const { return m_view != nullptr; }
  IRenderView* View() const { return m_view.get(); }

 private:
  std::unique_ptr<IRenderView> m_view;
};
