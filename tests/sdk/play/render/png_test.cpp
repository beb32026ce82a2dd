// Overlay PNG reader: every colour type comes out as RGBA rows.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <memory>

#include "RenderTestUtil.h"
#include "sdk/play/render/QvPng.h"

namespace {

// Reading hands back one malloc block that holds both the picture record and its pixel rows, so a
// single free releases everything and pY must not be freed by itself.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using Decoded = std::unique_ptr<QVDecFrame, FreeDeleter>;

// Every decode goes through the loader call first, then passes 56 as the record size. The test
// below relies on that number when it checks where pY points.
Decoded Read(const std::vector<uint8_t>& bytes) {
  qv_png::load_dll(nullptr);
  return Decoded(qv_png::read_from_memory((const char*)bytes.data(), (int)bytes.size(), 56));
}

// One picture as the encoder takes it and the RGBA expected back. The pixels are packed the way
// PNG stores them: in the 4-bit palette case 0x10 holds index 1, then index 0, so the second
// palette entry comes out first. In the 1-bit case 0xA0 is 10100000, giving white, black, white
// and five blacks.
struct ColourCase {
  const char* name;
  int width, height, colorType, bitDepth;
  // The trns list gives alpha by palette entry and may be shorter than the palette. With {0} entry
  // 0 becomes transparent, while entry 1 has no value of its own and stays at 255.
  std::vector<uint8_t> pixels, palette, trns;
  bool interlaced;
  std::vector<uint8_t> rgba;  // expected, width x height x 4
  // Expected value of the channel field: set when the source carries alpha, either as a channel of
  // its own or through trns, and clear when 255 was merely filled in.
  bool alphaFlag;
};

TEST(QvPngTest, EveryColourTypeDecodesToRgba) {
  const ColourCase cases[] = {
      {"rgb8 width 3", 3, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {}, {}, false,
       {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255}, false},
      {"rgba8", 2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 250, 251, 252, 0}, {}, {}, false,
       {1, 2, 3, 4, 250, 251, 252, 0}, true},
      {"grey8", 2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 200}, {}, {}, false, {7, 7, 7, 255, 200, 200, 200, 255}, false},
      {"grey1", 8, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}, {}, {}, false,
       {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255,
        0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, false},
      {"grey alpha", 2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {9, 128, 99, 255}, {}, {}, false,
       {9, 9, 9, 128, 99, 99, 99, 255}, true},
      {"palette, one transparent entry", 3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 0}, {255, 0, 0, 0, 0, 255}, {0},
       false, {255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0}, true},
      {"palette 4-bit opaque", 2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x10}, {5, 6, 7, 8, 9, 10}, {}, false,
       {8, 9, 10, 255, 5, 6, 7, 255}, false},
      {"rgb16", 1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {}, {}, false,
       {0x12, 0x56, 0x9A, 255}, false},
      {"interlaced rgba", 3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8,
       {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9},
       {}, {}, true,
       {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9},
       true},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> png =
        rendertest::EncodePng(c.width, c.height, c.colorType, c.bitDepth, c.pixels, c.palette, c.trns, c.interlaced);
    // Stops here if encoding failed, so that the failure is not blamed on the reader.
    ASSERT_FALSE(png.empty());
    Decoded d = Read(png);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(c.width, d->width);
    EXPECT_EQ(c.height, d->height);
    // Rows carry no padding: a width of 3 must give a stride of exactly 12.
    EXPECT_EQ(c.width * 4, d->yStride);
    EXPECT_EQ(c.alphaFlag ? 1 : 0, d->channel);
    EXPECT_EQ(nullptr, d->pU);
    EXPECT_EQ(nullptr, d->pV);
    // Pixel rows follow the 56-byte picture record in the same block.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(d.get()) + 56, d->pY);
    std::vector<uint8_t> got;
    for (int y = 0; y < c.height; ++y) got.insert(got.end(), d->pY + y * d->yStride, d->pY + y * d->yStride + c.width * 4);
    EXPECT_EQ(c.rgba, got);
  }
}

TEST(QvPngTest, RefusesWhatIsNotAReadablePng) {
  const std::vector<uint8_t> good = rendertest::EncodePng(4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(48, 77));
  // The undamaged picture has to decode first; otherwise the null results below would prove
  // nothing about the damage.
  ASSERT_NE(nullptr, Read(good));

  std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  EXPECT_EQ(nullptr, Read(truncated));
  // Eight bytes are the complete PNG signature with no chunk after it.
  std::vector<uint8_t> signatureOnly(good.begin(), good.begin() + 8);
  EXPECT_EQ(nullptr, Read(signatureOnly));
  std::vector<uint8_t> corrupt = good;
  // Offset 20 is the top byte of the height, after 8 bytes of signature, 4 of chunk length, 4 of
  // chunk type and 4 of width.
  corrupt[20] ^= 0xFF;  // inside IHDR: CRC no longer matches
  EXPECT_EQ(nullptr, Read(corrupt));
  std::vector<uint8_t> notPng(64, 0x42);
  EXPECT_EQ(nullptr, Read(notPng));
  // Seven bytes are one short of the signature, though the buffer behind them is a good picture.
  EXPECT_EQ(nullptr, qv_png::read_from_memory((const char*)good.data(), 7, 56));
  EXPECT_EQ(nullptr, qv_png::read_from_memory(nullptr, 100, 56));
  EXPECT_EQ(nullptr, qv_png::read_from_memory((const char*)good.data(), (int)good.size(), 8));  // record won't fit
}

TEST(QvPngTest, RefusesPicturesLargerThanATexture) {
  // One pixel past the limit, and a single row, so that the width alone is the reason for the
  // refusal.
  const int width = (int)qv_png::kMaxSide + 1;
  const std::vector<uint8_t> wide = rendertest::EncodePng(width, 1, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint8_t>(width, 3));
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(nullptr, Read(wide));
}

}  // namespace
