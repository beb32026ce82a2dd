/*
 * Encodes a packed 8-bit RGB buffer, three bytes per pixel and rows top to bottom, as a PNG
 * through libpng.
 */
#include "LiveViewPng.h"

#include <png.h>

#include <cstdio>
#include <memory>

bool LiveViewWritePng(const std::string& path, const std::vector<uint8_t>& rgb, int widthPx, int heightPx) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // When one of the libpng calls below fails, it jumps back here and setjmp returns nonzero, so
  // this branch frees both structures.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, widthPx, heightPx, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Row y starts at byte y * widthPx * 3: with a width of 4, row 2 starts at 24.
  for (int y = 0; y < heightPx; ++y)
    png_write_row(png, rgb.data() + static_cast<size_t>(y) * widthPx * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
