/*
 * Passes drawing and picture calls on to a CoreRenderView that draws on a window surface. The
 * constructor sets m_view only if both surface and view are valid, and the forwarding methods test
 * it on each call, so an object without a view can still be used and reports failure.
 */
#include <cstdint>

#include "sdk/play/render/CoreRenderView.h"
#include "sdk/play/render/WindowRenderers.h"
#include "sdk/play/render/X11WindowSurface.h"

namespace {

// The handle carries an X11 window id in the pointer's value; it is converted to a number and not
// dereferenced.
std::unique_ptr<CRenderSurface> CoreWindowSurface(void* window) {
  return std::make_unique<X11WindowSurface>((unsigned long)reinterpret_cast<uintptr_t>(window));
}

}  // namespace

CAppleRender::CAppleRender(void* window) : CAppleRender(window, CoreWindowSurface(window)) {}

// Takes over the surface and hands it to the view. A failure leaves m_view empty instead of
// throwing, so callers learn of it from the results of later calls.
CAppleRender::CAppleRender(void* window, std::unique_ptr<CRenderSurface> surface) : CBaseRender(window, false) {
  if (!surface || !surface->IsValid()) return;  // no view: every forwarding call answers -1
  auto view = std::make_unique<CoreRenderView>(this, std::move(surface));
  if (view->IsValid()) m_view = std::move(view);
}

// The view goes first: it releases its GL objects in its own context.
CAppleRender::~CAppleRender() { m_view.reset(); }

// A result of -1 can thus mean that no view exists, as well as whatever the view itself reports.
int CAppleRender::Update(const QVDecFrame* picture) { return m_view ? m_view->Update(picture) : -1; }
int CAppleRender::Refresh(const QVDecFrame* picture) { return m_view ? m_view->Refresh(picture) : -1; }
int CAppleRender::FishSetMode(int mode) { return m_view ? m_view->FishSetMode(mode) : -1; }
int CAppleRender::FishControl(QVFishControlRequest* request) { return m_view ? m_view->FishControl(request) : -1; }
int CAppleRender::SetColor(const qv_color* color) { return m_view ? m_view->SetColor(color) : -1; }
int CAppleRender::DrawLine(const qv_rect* lines, int count) { return m_view ? m_view->DrawLine(lines, count) : -1; }
int CAppleRender::DrawRect(const qv_rect* rects, int count) { return m_view ? m_view->DrawRect(rects, count) : -1; }
int CAppleRender::DrawSolidRect(const qv_rect* rects, int count, float alpha) {
  return m_view ? m_view->DrawSolidRect(rects, count, alpha) : -1;
}
int CAppleRender::DrawHollowCircle(const qv_rect* rects, int count) {
  return m_view ? m_view->DrawHollowCircle(rects, count) : -1;
}
int CAppleRender::DrawText(const char* text, const qv_rect* rect) { return m_view ? m_view->DrawText(text, rect) : -1; }
int CAppleRender::DrawPicture(int id, const qv_rect* rect, float alpha) {
  return m_view ? m_view->DrawPicture(id, rect, alpha) : -1;
}

// The base class drops its part first, and this happens without a view as well. The answer is 0 in
// either case, so it does not tell whether the id existed.
int CAppleRender::DeletePicture(int id) {
  CBaseRender::DeletePicture(id);
  if (m_view) m_view->DeletePicture(id);
  return 0;
}

bool CAppleRender::WindowInZoomStatus() { return m_view ? m_view->WindowInZoomStatus() : false; }

// Without a view the result is null, which the caller has to expect.
std::shared_ptr<const QVPreparedPicture> CAppleRender::Prepare(const QVDecFrame& picture) {
  return m_view ? m_view->Prepare(picture) : nullptr;
}
