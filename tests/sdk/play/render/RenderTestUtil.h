// Shared pieces of the renderer tests: owned test pictures (colour bars), the
// CPU reference of the view's colour conversion, PNG encoding through libpng,
// temporary folders and running the ffmpeg tools.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/base/QVFrameHead.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace rendertest {

struct Yuv {
  uint8_t y, u, v;
};

struct Rgb {
  int r, g, b;
};

// Eight bars with distinct chroma, so a swap of U and V or of red and blue
// shows in every coloured bar.
extern const Yuv kBars[8];

// A decoded picture that owns its planes.
struct OwnedPicture {
  std::vector<uint8_t> y, u, v, uv;
  QVDecFrame frame{};
  // Points the frame at y, u and v (I420) with these sizes.
  void BindPlanes(int width, int height, int yStride, int uvStride);
};

// width x height I420 picture of vertical bars; strides may be padded.
OwnedPicture MakeBars(int width, int height, int yStride = 0, int uvStride = 0);
// Same bars as NV12 (interleaved chroma, pV null).
OwnedPicture MakeBarsNv12(int width, int height);
// A flat I420 picture.
OwnedPicture MakeFlat(int width, int height, Yuv colour);
int BarIndexAt(int x, int width);

// Each channel within the tolerance, with the colours in the message.
::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance);

// The view's shader conversion (full-range coefficients), rounded to 8 bits.
Rgb ShaderReference(Yuv yuv);
// BT.601 studio-range conversion used for snapshots, rounded to 8 bits.
Rgb Bt601Reference(Yuv yuv);

// PNG bytes from libpng's writer; pixels are in the colour type's layout.
std::vector<uint8_t> EncodePng(int width, int height, int colorType, int bitDepth,
                               const std::vector<uint8_t>& pixels,
                               const std::vector<uint8_t>& paletteRgb = {},
                               const std::vector<uint8_t>& trnsAlpha = {}, bool interlaced = false);

struct DecodedImage {
  std::string codec;  // as ffmpeg's probe of the file names it ("png", "mjpeg", ...)
  std::vector<uint8_t> rgb;
};
// Several image files read in one ffmpeg run: each file's codec (from the
// header of a listing of its packets) and its picture as packed RGB. Writes
// its outputs into workDir. False when ffmpeg fails or a picture is not
// width x height.
bool DecodeImagesWithFfmpeg(const std::vector<std::string>& paths, int width, int height,
                            const std::string& workDir, std::vector<DecodedImage>& images);
// The codec name ffprobe reports for the first stream.
std::string ProbeCodec(const std::string& path);

}  // namespace rendertest
