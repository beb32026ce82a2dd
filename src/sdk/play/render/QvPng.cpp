/*
 * Decodes a PNG held in memory into a single malloc'ed block headed by a QVDecFrame.
 * read_from_memory refuses to work until load_dll has set the shared ready flag, then checks the
 * signature, creates the libpng structs and passes them to Decode, which makes the fallible
 * reading calls under one setjmp. libpng pulls its input through ReadFromMemory, and an error
 * raised there or in libpng jumps back into Decode. On success the block goes to the caller; the
 * libpng structs are destroyed either way.
 */
#include "sdk/play/render/QvPng.h"

#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "sdk/base/QvLog.h"

namespace {

std::atomic<bool> g_pngReady{false};

struct MemoryReader {
  const png_byte* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // pos never passes size, so the subtraction cannot wrap: with 100 bytes, pos 90 and a request
  // for 16, 16 > 10 ends the decode instead of reading past the input.
  if (count > reader->size - reader->pos) png_error(png, "truncated PNG");
  std::memcpy(out, reader->data + reader->pos, count);
  reader->pos += count;
}

// libpng reports through these; the caller prints one line of its own.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Everything the setjmp frame touches after the jump lives here, so no local
// is left in an indeterminate state.
struct DecodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  unsigned char* block = nullptr;
};

bool Decode(DecodeState& s, MemoryReader& reader, int headerSize) {
  if (setjmp(png_jmpbuf(s.png))) {
    std::free(s.block);
    s.block = nullptr;
    QvLogWrite(QV_LOG_ERROR, "Error reading the PNG file.");
    return false;
  }
  png_set_read_fn(s.png, &reader, ReadFromMemory);
  // Set before the header is read, so an oversized picture fails in png_read_info, before the
  // block's size is computed from its dimensions.
  png_set_user_limits(s.png, qv_png::kMaxSide, qv_png::kMaxSide);
  png_read_info(s.png, s.info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(s.png, s.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  // Taken from the file's own header, because after the transforms below every picture has four
  // channels.
  const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(s.png, s.info, PNG_INFO_tRNS);

  // Every colour type to 8-bit RGBA.
  png_set_strip_16(s.png);
  png_set_packing(s.png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
  if (png_get_valid(s.png, s.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(s.png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
  if (!hasAlpha) png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(s.png);
  // Applies the requested transforms to info, so the checks below see the output layout and not
  // the file's.
  png_read_update_info(s.png, s.info);

  if (png_get_channels(s.png, s.info) != 4 || png_get_bit_depth(s.png, s.info) != 8) png_error(s.png, "not RGBA8");
  const size_t stride = (size_t)width * 4;  // already a multiple of 4
  if (png_get_rowbytes(s.png, s.info) > stride) png_error(s.png, "row size");

  // The row table follows the rows, aligned for pointers.
  const size_t tableOffset = ((size_t)height * stride + alignof(png_bytep) - 1) & ~(alignof(png_bytep) - 1);
  // For 3 x 3 pixels and 8-byte pointers, the rows take 36 bytes, the table starts at 40 and adds
  // 24, so the total is headerSize + 64.
  const size_t total = (size_t)headerSize + tableOffset + (size_t)height * sizeof(png_bytep);
  s.block = static_cast<unsigned char*>(std::malloc(total));
  if (!s.block) {
    QvLogWrite(QV_LOG_ERROR, "Out of memory");
    return false;
  }
  std::memset(s.block, 0, (size_t)headerSize);
  unsigned char* pixels = s.block + headerSize;
  auto** rows = reinterpret_cast<png_bytep*>(pixels + tableOffset);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + (size_t)y * stride;
  png_read_image(s.png, rows);

  auto* picture = reinterpret_cast<QVDecFrame*>(s.block);
  picture->pY = pixels;
  picture->width = (int32_t)width;
  picture->height = (int32_t)height;
  picture->yStride = (int32_t)stride;
  picture->channel = hasAlpha ? 1 : 0;
  return true;
}

}  // namespace

int qv_png::load_dll(const char*) {
  g_pngReady = true;
  return 0;
}

int qv_png::unload_dll() { return 0; }

QVDecFrame* qv_png::read_from_memory(const char* bytes, int length, int headerSize) {
  if (!bytes || length < 8 || !g_pngReady) return nullptr;
  // The header must hold a QVDecFrame, and a multiple of the pointer alignment keeps the row table
  // aligned too.
  if (headerSize < (int)sizeof(QVDecFrame) || headerSize % (int)alignof(void*) != 0) return nullptr;
  if (png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes), 0, 8) != 0) return nullptr;

  DecodeState s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!s.png) {
    QvLogWrite(QV_LOG_ERROR, "Couldn't allocate memory for PNG file or incompatible PNG dll");
    return nullptr;
  }
  s.info = png_create_info_struct(s.png);
  if (!s.info) {
    QvLogWrite(QV_LOG_ERROR, "Couldn't create image information for PNG file");
    png_destroy_read_struct(&s.png, nullptr, nullptr);
    return nullptr;
  }
  // Starts at 0 although the signature was checked, since libpng reads those 8 bytes again itself.
  MemoryReader reader{reinterpret_cast<const png_byte*>(bytes), (size_t)length, 0};
  const bool ok = Decode(s, reader, headerSize);
  png_destroy_read_struct(&s.png, &s.info, nullptr);
  return ok ? reinterpret_cast<QVDecFrame*>(s.block) : nullptr;
}
