/*
 * Builds the view that CSafariRender forwards to, on an X11 window surface or on one supplied by
 * the caller. The fishEye flag selects both the GL profile of the window surface and the view
 * class, so the two must stay in step.
 */
#include <cstdint>

#include "sdk/play/render/FishEyeRenderView.h"
#include "sdk/play/render/LegacyRenderView.h"
#include "sdk/play/render/WindowRenderers.h"
#include "sdk/play/render/X11WindowSurface.h"

namespace {

std::unique_ptr<CRenderSurface> ProfileWindowSurface(void* window, bool fishEye) {
  return std::make_unique<X11WindowSurface>((unsigned long)reinterpret_cast<uintptr_t>(window),
                                            fishEye ? QVGlProfile::kCore32 : QVGlProfile::kLegacy);
}

template <typename View>
std::unique_ptr<IRenderView> MakeView(CBaseRender* renderer, std::unique_ptr<CRenderSurface> surface) {
  // The view takes over the surface, so returning null for an invalid view destroys both, and the
  // renderer is left without a view.
  auto view = std::make_unique<View>(renderer, std::move(surface));
  if (!view->IsValid()) return nullptr;
  return view;
}

}  // namespace

CSafariRender::CSafariRender(void* window, bool fishEye)
    : CSafariRender(window, fishEye, ProfileWindowSurface(window, fishEye)) {}

// The window constructor delegates here, so a surface that failed to construct is caught in one
// place.
CSafariRender::CSafariRender(void* window, bool fishEye, std::unique_ptr<CRenderSurface> surface)
    : CBaseRender(window, fishEye) {
  if (!surface || !surface->IsValid()) return;  // no view: every forwarding call answers -1
  m_view = fishEye ? MakeView<FishEyeRenderView>(this, std::move(surface))
                   : MakeView<LegacyRenderView>(this, std::move(surface));
}

// The view goes first: it releases its GL objects in its own context.
CSafariRender::~CSafariRender() { m_view.reset(); }

int CSafariRender::Update(const QVDecFrame* picture) { return m_view ? m_view->Update(picture) : -1; }
int CSafariRender::Refresh(const QVDecFrame* picture) { return m_view ? m_view->Refresh(picture) : -1; }
int CSafariRender::FishSetMode(int mode) { return m_view ? m_view->FishSetMode(mode) : -1; }
int CSafariRender::FishControl(QVFishControlRequest* request) { return m_view ? m_view->FishControl(request) : -1; }
