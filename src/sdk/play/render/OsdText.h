// One line of on-screen text turned into pixels: the font is found by its
// family name (fontconfig, falling back to the closest match), drawn at the
// size in pixels (a view point is a pixel here) with FreeType, in the
// record's colour, clipped to the text box. The legacy view lays these over
// the picture as its text fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct QVOsdBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // top row first; alpha is the glyph coverage
};

// False when no font could be loaded or the box is empty; out then holds an
// empty bitmap of the box size.
bool QvRenderOsdText(const std::string& fontName, int sizePx, uint8_t red, uint8_t green, uint8_t blue,
                     const std::string& utf8, int boxWidth, int boxHeight, QVOsdBitmap& out);
