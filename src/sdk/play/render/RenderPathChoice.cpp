/*
 * Picks how a picture reaches its view size from the facts in Inputs and a process-wide atomic
 * override set by Force. Choose reads the override once per call; the forced ways that scale on
 * the processor still have to pass ScaledFits, and fall back to the planes when they do not.
 */
#include "sdk/play/render/RenderPathChoice.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <string>

namespace {

std::atomic<QVRenderPathChoice::Forced> g_forcedPath{QVRenderPathChoice::Forced::kAutomatic};

bool ScaledFits(const QVRenderPathChoice::Inputs& in) {
  return in.planarPicture && in.viewWidth >= 2 && in.viewHeight >= 2 &&
         (in.maxTextureSize == 0 || (in.viewWidth <= in.maxTextureSize && in.viewHeight <= in.maxTextureSize));
}

}  // namespace

bool QVRenderPathChoice::IsSoftwareRenderer(const char* glRenderer) {
  if (!glRenderer) return false;
  std::string lower(glRenderer);
  for (char& c : lower) c = (char)std::tolower((unsigned char)c);
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

QVScalePath QVRenderPathChoice::Choose(const Inputs& in) {
  const QVScalePath processor = in.cpuPresent ? QVScalePath::kCpuPresent : QVScalePath::kScaledTexture;
  switch (g_forcedPath.load()) {
    case Forced::kPlanes:
      return QVScalePath::kPlanes;
    case Forced::kScaledTexture:
      return ScaledFits(in) ? QVScalePath::kScaledTexture : QVScalePath::kPlanes;
    case Forced::kCpuPresent:
      return ScaledFits(in) ? processor : QVScalePath::kPlanes;
    case Forced::kAutomatic:
      break;
  }
  // With software GL, a 1920 x 1080 source in a 640 x 360 view goes to the processor, while a 1920
  // x 1200 view stays with the planes because 1200 > 1080.
  if (!in.softwareGl || !ScaledFits(in)) return QVScalePath::kPlanes;
  // A view larger than the picture gains nothing from the processor: the
  // rasteriser would fill as many pixels from one texture as from three.
  if (in.viewWidth > in.sourceWidth || in.viewHeight > in.sourceHeight) return QVScalePath::kPlanes;
  return processor;
}

void QVRenderPathChoice::Force(Forced forced) { g_forcedPath.store(forced); }
