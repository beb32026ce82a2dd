// Fuzz target of the on-screen text rasteriser: any font name, size, box and
// text bytes (an on-screen text record as a caller fills it) give a bitmap of
// the box's size, never a crash or a write outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/play/render/OsdText.h"

// fontconfig keeps one configuration for the process, part of which the leak
// checker cannot see through; it is made once, not per text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  static const char* const kFonts[] = {"DejaVu Sans", "Monospace", "", "no such font"};
  const std::string font = data[0] < 200 ? kFonts[data[0] % 4] : std::string((const char*)data + 6, (size - 6) % 24);
  const int sizePx = (int)(int8_t)data[1] * 2;
  const int boxWidth = (int)(int8_t)data[2] * 8, boxHeight = (int)(int8_t)data[3] * 4;
  const std::string text((const char*)data + 6, size - 6);
  QVOsdBitmap bitmap;
  QvRenderOsdText(font, sizePx, data[4], data[5], 0, text, boxWidth, boxHeight, bitmap);
  if (bitmap.rgba.size() != (size_t)bitmap.width * bitmap.height * 4) std::abort();
  return 0;
}
