// Fuzz target of the overlay PNG reader: any bytes must decode to a sound
// RGBA picture or to null, never crash or read out of bounds.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sdk/play/render/QvPng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (qv_png::load_dll(nullptr), true);
  (void)ready;
  if (size > INT_MAX) return 0;
  QVDecFrame* picture = qv_png::read_from_memory((const char*)data, (int)size, 56);
  if (!picture) return 0;
  // Touch every pixel byte the picture claims to have.
  volatile unsigned sum = 0;
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width * 4; ++x) sum = sum + picture->pY[(size_t)y * picture->yStride + x];
  std::free(picture);
  return 0;
}
