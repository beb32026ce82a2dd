#include "sdk/play/RenderFactory.h"

#include <mutex>

#include "sdk/play/PlayLib.h"
#include "sdk/play/render/WindowRenderers.h"

namespace {

// The window renderer of the application type: the core-profile renderer for
// type 4, otherwise the renderer that hosts the legacy or the fisheye view.
std::unique_ptr<CBaseRender> WindowRenderFactory(void* view, int rendererKind, bool fishEye,
                                                 void* /*context*/) {
  if (rendererKind == kQvAppTypeCoreRender) return std::make_unique<CAppleRender>(view);
  return std::make_unique<CSafariRender>(view, fishEye);
}

std::mutex g_factoryMutex;
QVRenderFactoryFn g_factory = &WindowRenderFactory;
void* g_factoryContext = nullptr;

}  // namespace

void QvSetRenderFactory(QVRenderFactoryFn factory, void* context) {
  std::lock_guard<std::mutex> lock(g_factoryMutex);
  g_factory = factory != nullptr ? factory : &WindowRenderFactory;
  g_factoryContext = factory != nullptr ? context : nullptr;
}

std::unique_ptr<CBaseRender> QvCreateRender(void* view, int rendererKind, bool fishEye) {
  QVRenderFactoryFn factory;
  void* context;
  {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    factory = g_factory;
    context = g_factoryContext;
  }
  return factory(view, rendererKind, fishEye, context);
}
