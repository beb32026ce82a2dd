// Where a play instance gets the renderer of its window from. The default
// factory makes the window renderer of the application type (CAppleRender for
// type 4, CSafariRender otherwise); tests install one that hands out
// recording renderers.
#pragma once

#include <memory>

#include "sdk/play/render/BaseRender.h"

// rendererKind: the application type (4 the core-profile renderer, any other
// the renderer that can host the fisheye view). fishEye: build that renderer
// fisheye-capable.
typedef std::unique_ptr<CBaseRender> (*QVRenderFactoryFn)(void* view, int rendererKind,
                                                          bool fishEye, void* context);

// Installs a factory (null restores the default). Set it before instances
// get their windows; it is read whenever a renderer is made.
void QvSetRenderFactory(QVRenderFactoryFn factory, void* context);

std::unique_ptr<CBaseRender> QvCreateRender(void* view, int rendererKind, bool fishEye);
