#include "sdk/play/render/RenderView.h"
#include "sdk/play/render/WindowRenderers.h"

// The legacy and fisheye views are not part of this library; without one the
// renderer answers -1 like any renderer whose view could not be created.
CSafariRender::CSafariRender(void* window, bool fishEye) : CSafariRender(window, fishEye, nullptr) {}

CSafariRender::CSafariRender(void* window, bool fishEye, std::unique_ptr<IRenderView> view)
    : CBaseRender(window, fishEye), m_view(std::move(view)) {}

CSafariRender::~CSafariRender() { m_view.reset(); }

int CSafariRender::Update(const QVDecFrame* picture) { return m_view ? m_view->Update(picture) : -1; }
int CSafariRender::FishSetMode(int mode) { return m_view ? m_view->FishSetMode(mode) : -1; }
int CSafariRender::FishControl(QvFishControlRequest* request) { return m_view ? m_view->FishControl(request) : -1; }
