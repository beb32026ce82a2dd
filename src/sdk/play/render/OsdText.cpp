/*
 * Renders a line of UTF-8 text into an RGBA box. FindFont asks fontconfig for a file and face
 * index, FreeType loads that face, and NextCodePoint feeds it one character at a time while a pen
 * moves right. The box is filled with the text colour at alpha 0 first, so drawing glyphs only
 * raises alpha.
 */
#include "sdk/play/render/OsdText.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

constexpr int kMaxBoxSide = 4096;

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

// fontconfig's default configuration is shared by the whole process.
std::mutex& FontconfigMutex() {
  static std::mutex mutex;
  return mutex;
}

// The file and face index of the installed font that best matches the name.
bool FindFont(const std::string& family, int sizePx, std::string& file, int& index) {
  std::lock_guard<std::mutex> lock(FontconfigMutex());
  if (!FcInit()) return false;
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  if (!pattern) return false;
  if (!family.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, (const FcChar8*)family.c_str());
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, sizePx);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return false;
  FcChar8* path = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || !path) return false;
  // The path belongs to the match pattern, which is destroyed on return, so it is copied into the
  // string.
  file = (const char*)path;
  index = 0;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  return true;
}

// Next code point of a UTF-8 text; malformed bytes come out as U+FFFD.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  const auto byte = [&](size_t k) { return (uint8_t)s[k]; };
  const uint8_t b0 = byte(i);
  int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
  // A sequence cut off by the end of the text counts as malformed, which keeps the reads below
  // inside the string.
  if (extra < 0 || i + (size_t)extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask drops the length bits of the first byte. For C3 A9, extra is 1 and the mask 0x1F,
  // leaving 3; the next byte adds 0x29, giving 0xE9.
  uint32_t cp = extra == 0 ? b0 : (uint32_t)(b0 & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Only the first byte is skipped, so a normal character right after a broken sequence is
      // still read.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += (size_t)extra + 1;
  return cp;
}

}  // namespace

bool QvRenderOsdText(const std::string& fontName, int sizePx, uint8_t red, uint8_t green, uint8_t blue,
                     const std::string& utf8, int boxWidth, int boxHeight, QVOsdBitmap& out) {
  out.width = std::clamp(boxWidth, 0, kMaxBoxSide);
  out.height = std::clamp(boxHeight, 0, kMaxBoxSide);
  out.rgba.assign((size_t)out.width * out.height * 4, 0);
  for (size_t i = 0; i < out.rgba.size(); i += 4) {
    out.rgba[i] = red;
    out.rgba[i + 1] = green;
    out.rgba[i + 2] = blue;
  }
  if (out.width == 0 || out.height == 0) return false;
  sizePx = std::clamp(sizePx, 1, 512);

  std::string file;
  int index = 0;
  if (!FindFont(fontName, sizePx, file, index)) return false;
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0) return false;
  // Declared before the face, so it is destroyed after it; FreeType frees a library's faces along
  // with the library.
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(raw);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), file.c_str(), index, &rawFace) != 0) return false;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, (FT_UInt)sizePx) != 0) return false;

  // One line from the top-left of the box, the baseline one ascent down.
  const int baseline = (int)(face->size->metrics.ascender >> 6);
  int penX = 0;
  for (size_t i = 0; i < utf8.size() && penX < out.width;) {
    const uint32_t cp = NextCodePoint(utf8, i);
    // A character that fails to load is left out and the pen stays where it is.
    if (FT_Load_Char(face.get(), cp, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row) {
      // bitmap_top counts upwards from the baseline: with the baseline at 19 and bitmap_top 14,
      // the glyph's first row lands on row 5.
      const int y = baseline - g->bitmap_top + (int)row;
      if (y < 0 || y >= out.height) continue;
      for (unsigned col = 0; col < bm.width; ++col) {
        const int x = penX + g->bitmap_left + (int)col;
        // bitmap_left can be negative, so a glyph may begin left of the box.
        if (x < 0 || x >= out.width) continue;
        uint8_t& alpha = out.rgba[((size_t)y * out.width + x) * 4 + 3];
        // Taking the larger value keeps the earlier glyph where two overlap; a plain write would
        // cut into it with the next one's empty pixels.
        alpha = std::max(alpha, bm.buffer[(size_t)row * (size_t)std::abs(bm.pitch) + col]);
      }
    }
    // Advances are in 1/64 pixel: 704 moves the pen 11 pixels.
    penX += (int)(g->advance.x >> 6);
  }
  return true;
}
