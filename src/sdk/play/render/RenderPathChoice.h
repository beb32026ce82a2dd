// How the core-profile view brings a picture to its size. With a GPU the
// plane shader scales and converts for free. Mesa's software rasterisers
// (llvmpipe, softpipe, swrast) sample and convert every pixel of the view
// from three full-size planes instead, which costs more than decoding when
// a grid cell is a fraction of the picture: there the picture is scaled and
// converted on the processor to the cell's size first, and either handed to
// the window through X shared memory or drawn as a texture of the cell's
// size where the window cannot take shared memory.
#pragma once

enum class QVScalePath {
  kPlanes,         // three plane textures, scaled and converted by the shader
  kScaledTexture,  // scaled on the processor, drawn as one texel per pixel
  kCpuPresent,     // scaled on the processor, handed to the window as it is
};

class QVRenderPathChoice {
 public:
  // Whether a GL_RENDERER string names a software rasteriser.
  static bool IsSoftwareRenderer(const char* glRenderer);

  struct Inputs {
    bool softwareGl = false;      // the view's context rasterises on the processor
    bool cpuPresent = false;      // its surface takes frames drawn on the processor
    bool planarPicture = false;   // I420 or NV12 (the scaler's inputs)
    int sourceWidth = 0;          // the part of the picture shown (zoom aside: all of it)
    int sourceHeight = 0;
    int viewWidth = 0;            // the viewport the picture fills
    int viewHeight = 0;
    int maxTextureSize = 0;       // 0 when not known (no GL context used yet)
  };
  // The processor's way only where it pays: a software rasteriser and a view
  // no larger than the part of the picture shown.
  static QVScalePath Choose(const Inputs& in);

  // Benchmarks and tests pin the way (where it is possible at all);
  // kAutomatic goes back to the choice above.
  enum class Forced { kAutomatic, kPlanes, kScaledTexture, kCpuPresent };
  static void Force(Forced forced);
};
