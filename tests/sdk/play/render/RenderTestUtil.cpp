/*
 * Makes the pictures the renderer tests draw and the colours they expect to read back. The picture
 * makers fill the plane vectors first and point the frame at them last, so a frame is usable only
 * while its picture lives and its vectors are not resized. The reference functions convert the
 * same Yuv values on the processor, and Near compares such a result with a measured pixel. PNG
 * files are built in memory, while decoding and probing run external programs through one helper
 * and turn a nonzero result into false or an empty string.
 */
#include "RenderTestUtil.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/Files.h"

namespace rendertest {

// Tests pick colours by index (0 white, 3 green, 5 red, 6 blue), so the order matters. Luma falls
// from bar to bar, which makes a mirrored picture visible too.
const Yuv kBars[8] = {
    {235, 128, 128},  // white
    {210, 16, 146},   // yellow
    {170, 166, 16},   // cyan
    {145, 54, 34},    // green
    {106, 202, 222},  // magenta
    {81, 90, 240},    // red
    {41, 240, 110},   // blue
    {16, 128, 128},   // black
};

// Stores raw pointers, so it must run after the vectors have their final size. Returning the
// picture by value keeps them valid, because a moved vector keeps its buffer; a copy's frame would
// still point into the source picture.
void OwnedPicture::BindPlanes(int width, int height, int yStride, int uvStride) {
  frame.pY = y.data();
  frame.pU = u.data();
  frame.pV = v.data();
  frame.width = width;
  frame.height = height;
  frame.yStride = yStride;
  frame.uvStride = uvStride;
}

::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

// At width 320 a bar is 40 columns wide: x = 39 gives 312 / 320 = 0 and x = 40 gives 1. The cap
// matters only for x at or beyond the width, where the division reaches 8.
int BarIndexAt(int x, int width) { return std::min(7, x * 8 / width); }

OwnedPicture MakeBars(int width, int height, int yStride, int uvStride) {
  OwnedPicture p;
  // A stride of 0 means tightly packed rows.
  if (yStride == 0) yStride = width;
  if (uvStride == 0) uvStride = width / 2;
  // The filler stays in the padding bytes to the right of each row, so a reader that ignores the
  // stride picks up 0x55 and shows wrong colours.
  p.y.assign((size_t)yStride * height, 0x55);
  p.u.assign((size_t)uvStride * (height / 2), 0x55);
  p.v.assign((size_t)uvStride * (height / 2), 0x55);
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) p.y[(size_t)row * yStride + x] = kBars[BarIndexAt(x, width)].y;
  for (int row = 0; row < height / 2; ++row)
    for (int x = 0; x < width / 2; ++x) {
      // One chroma sample covers two luma columns, so the bar is looked up at column 2 * x and
      // chroma edges fall where the luma edges do.
      const Yuv& bar = kBars[BarIndexAt(2 * x, width)];
      p.u[(size_t)row * uvStride + x] = bar.u;
      p.v[(size_t)row * uvStride + x] = bar.v;
    }
  p.BindPlanes(width, height, yStride, uvStride);
  return p;
}

OwnedPicture MakeBarsNv12(int width, int height) {
  // Default strides leave the chroma planes packed at width / 2, which the index arithmetic below
  // relies on.
  OwnedPicture p = MakeBars(width, height);
  p.uv.resize((size_t)width * (height / 2));
  for (int row = 0; row < height / 2; ++row)
    for (int x = 0; x < width / 2; ++x) {
      // Each pair holds U first and then V, so a chroma row takes width bytes, as many as a luma
      // row.
      p.uv[(size_t)row * width + 2 * x] = p.u[(size_t)row * (width / 2) + x];
      p.uv[(size_t)row * width + 2 * x + 1] = p.v[(size_t)row * (width / 2) + x];
    }
  // The frame leaves the planar chroma for the interleaved buffer; the null pV is what marks the
  // picture as NV12.
  p.frame.pU = p.uv.data();
  p.frame.pV = nullptr;
  p.frame.uvStride = width;
  return p;
}

OwnedPicture MakeFlat(int width, int height, Yuv colour) {
  OwnedPicture p;
  p.y.assign((size_t)width * height, colour.y);
  p.u.assign((size_t)(width / 2) * (height / 2), colour.u);
  p.v.assign((size_t)(width / 2) * (height / 2), colour.v);
  p.BindPlanes(width, height, width, width / 2);
  return p;
}

// Clamps before scaling, so out-of-range sums saturate instead of wrapping; 0.5 becomes 127.5 and
// rounds up to 128.
static int To8(double c) { return (int)std::lround(std::clamp(c, 0.0, 1.0) * 255.0); }

Rgb ShaderReference(Yuv p) {
  // Chroma is centred on 127.5, not 128, so neutral chroma leaves a slight tint: the white bar
  // (235, 128, 128) gives (236, 234, 236).
  const double y = p.y / 255.0, u = p.u / 255.0 - 0.5, v = p.v / 255.0 - 0.5;
  return {To8(y + 1.403 * v), To8(y - 0.344 * u - 0.714 * v), To8(y + 1.770 * u)};
}

Rgb Bt601Reference(Yuv p) {
  // Luma 16 maps to 0 and 235 to 1.164 * 219 = 254.9, which rounds to 255; here chroma 128 is
  // exactly neutral.
  const double y = 1.164 * (p.y - 16), u = p.u - 128.0, v = p.v - 128.0;
  return {To8((y + 1.596 * v) / 255.0), To8((y - 0.391 * u - 0.813 * v) / 255.0), To8((y + 2.018 * u) / 255.0)};
}

std::vector<uint8_t> EncodePng(int width, int height, int colorType, int bitDepth, const std::vector<uint8_t>& pixels,
                               const std::vector<uint8_t>& paletteRgb, const std::vector<uint8_t>& trnsAlpha,
                               bool interlaced) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error raised by libpng, for instance over a header it rejects, jumps back here, and the
  // caller gets an empty vector.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        // The io pointer is the address of out, so each chunk libpng emits is appended there.
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, bitDepth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Three bytes make one entry; an incomplete entry at the end is dropped.
  for (size_t i = 0; i + 2 < paletteRgb.size(); i += 3) palette.push_back({paletteRgb[i], paletteRgb[i + 1], paletteRgb[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), (int)palette.size());
  // The table may be shorter than the palette, and the entries after its end stay opaque: {0}
  // makes only index 0 transparent.
  if (!trnsAlpha.empty()) png_set_tRNS(png, info, trnsAlpha.data(), (int)trnsAlpha.size(), nullptr);
  png_write_info(png, info);
  // Derived from the header, so packed depths work: nine 1-bit pixels take 2 bytes. The pixels
  // must hold height times this many bytes.
  const size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(pixels.data() + (size_t)y * rowBytes);
  // Takes the whole picture at once because Adam7 goes over the rows in several passes.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

namespace {

// Runs a tool with its output captured and its error stream dropped.
int RunProgram(const std::vector<std::string>& argv, std::string* output) {
  qvtest::ChildIo io;
  io.out = qvtest::ChildOutput::Capture;
  io.err = qvtest::ChildOutput::Discard;
  return qvtest::runProcess(argv, io, output);
}

}  // namespace

bool DecodeImagesWithFfmpeg(const std::vector<std::string>& paths, int width, int height,
                            const std::string& workDir, std::vector<DecodedImage>& images) {
  // No reading from the terminal, and outputs left from an earlier run are overwritten without a
  // question.
  std::vector<std::string> args = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
  for (const std::string& path : paths) args.insert(args.end(), {"-i", path});
  for (size_t i = 0; i < paths.size(); ++i) {
    // Inputs are numbered in the order of the paths, so input i always lands in the files named
    // image i.
    const std::string map = std::to_string(i) + ":v:0";
    const std::string out = workDir + "/image" + std::to_string(i);
    // Copying the packets undecoded keeps the file's own codec in the listing; the second output
    // is the decoded picture.
    args.insert(args.end(), {"-map", map, "-c", "copy", "-f", "framecrc", out + ".framecrc"});
    args.insert(args.end(), {"-map", map, "-f", "rawvideo", "-pix_fmt", "rgb24", out + ".rgb"});
  }
  if (RunProgram(args, nullptr) != 0) return false;
  images.clear();
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string out = workDir + "/image" + std::to_string(i);
    DecodedImage image;
    // "#codec_id 0: png" in the listing's header.
    const std::string listing = qvtest::ReadFile(out + ".framecrc");
    const std::string key = "#codec_id 0: ";
    const size_t at = listing.find(key);
    // For "#codec_id 0: png" the newline is 16 characters after the start and the key takes 13,
    // leaving 3 for "png". Without the key the codec stays empty, which is not a failure.
    if (at != std::string::npos) image.codec = listing.substr(at + key.size(), listing.find('\n', at) - at - key.size());
    const std::string rgb = qvtest::ReadFile(out + ".rgb");
    // Packed RGB has no header, so the byte count is the only check of the size. On false, images
    // may already hold the earlier pictures.
    if (rgb.size() != (size_t)width * height * 3) return false;
    image.rgb.assign(rgb.begin(), rgb.end());
    images.push_back(std::move(image));
  }
  return true;
}

// The output options leave the bare value without section or key, so only line ends have to be
// stripped: "png\r\n" becomes "png".
std::string ProbeCodec(const std::string& path) {
  std::string out;
  if (RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name",
                  "-of", "default=nw=1:nk=1", path},
                 &out) != 0)
    return std::string();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace rendertest
