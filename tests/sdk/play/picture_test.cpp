// Picture records of a play instance: copies into I420 of their own, with
// (w+1)/2 x (h+1)/2 chroma for odd sizes, from planar or semi-planar input.
#include <gtest/gtest.h>

#include <vector>

#include "sdk/play/Picture.h"
#include "sdk/play/seams/RecordingRender.h"
#include "support/PictureMd5.h"

namespace {

// Holds the same chroma samples twice, apart in u and v and interleaved in uv, so one instance
// feeds both input layouts and is also the expected result.
struct Planes {
  std::vector<uint8_t> y, u, v, uv;
};

// A w x h picture with padded strides and distinct sample values.
Planes MakePlanes(int w, int h, int yStride, int cStride) {
  const int cw = (w + 1) / 2, ch = (h + 1) / 2;
  Planes p;
  // The 0xEE fill stays in the stride padding. No sample of the sizes used here reaches that
  // value, so a copy that reads padding as picture fails the comparison.
  p.y.assign(static_cast<size_t>(yStride) * h, 0xEE);
  p.u.assign(static_cast<size_t>(cStride) * ch, 0xEE);
  p.v.assign(static_cast<size_t>(cStride) * ch, 0xEE);
  p.uv.assign(static_cast<size_t>(cStride) * 2 * ch, 0xEE);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) p.y[r * yStride + c] = static_cast<uint8_t>(r * 16 + c);
  for (int r = 0; r < ch; ++r)
    for (int c = 0; c < cw; ++c) {
      p.u[r * cStride + c] = static_cast<uint8_t>(100 + r * 8 + c);
      p.v[r * cStride + c] = static_cast<uint8_t>(200 + r * 8 + c);
      // An interleaved row takes twice cStride bytes, with U at even and V at odd offsets.
      p.uv[r * cStride * 2 + 2 * c] = p.u[r * cStride + c];
      p.uv[r * cStride * 2 + 2 * c + 1] = p.v[r * cStride + c];
    }
  return p;
}

// The copy must be packed without padding, so its strides equal w and (w+1)/2 whatever the source
// strides were. A failed ASSERT leaves only this helper, not the calling test.
void ExpectSamePicture(const QVDecFrame& copy, const Planes& p, int w, int h, int yStride, int cStride) {
  const int cw = (w + 1) / 2, ch = (h + 1) / 2;
  ASSERT_EQ(copy.width, w);
  ASSERT_EQ(copy.height, h);
  EXPECT_EQ(copy.yStride, w);
  EXPECT_EQ(copy.uvStride, cw);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) EXPECT_EQ(copy.pY[r * copy.yStride + c], p.y[r * yStride + c]);
  for (int r = 0; r < ch; ++r)
    for (int c = 0; c < cw; ++c) {
      EXPECT_EQ(copy.pU[r * copy.uvStride + c], p.u[r * cStride + c]) << r << "," << c;
      EXPECT_EQ(copy.pV[r * copy.uvStride + c], p.v[r * cStride + c]) << r << "," << c;
    }
}

TEST(PictureRecord, CopiesPlanarAndSemiPlanarPicturesOfOddSize) {
  // Both sides odd, both even, the smallest picture, and only the width odd. 5x3 needs 3x2 chroma,
  // and 1x1 still needs one sample of each plane.
  const struct {
    int w, h;
  } sizes[] = {{5, 3}, {6, 4}, {1, 1}, {7, 8}};
  for (const auto& s : sizes) {
    const int yStride = s.w + 11, cStride = (s.w + 1) / 2 + 5;
    Planes p = MakePlanes(s.w, s.h, yStride, cStride);
    QVFrameHead head{};
    head.FrameNo = 42;

    QVDecFrame planar{};
    planar.pY = p.y.data();
    planar.pU = p.u.data();
    planar.pV = p.v.data();
    planar.width = s.w;
    planar.height = s.h;
    planar.yStride = yStride;
    planar.uvStride = cStride;
    QVPicturePtr a = QvMakePicture(head, planar);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->head.FrameNo, 42u);
    ExpectSamePicture(a->dec, p, s.w, s.h, yStride, cStride);

    // Same picture as semi-planar input: pU points at the interleaved plane, pV is null, and
    // uvStride counts the bytes of a whole UV row.
    QVDecFrame nv12 = planar;
    nv12.pU = p.uv.data();
    nv12.pV = nullptr;
    nv12.uvStride = cStride * 2;
    QVPicturePtr b = QvMakePicture(head, nv12);
    ASSERT_NE(b, nullptr);
    ExpectSamePicture(b->dec, p, s.w, s.h, yStride, cStride);
    // Both copies pack the same way as ffmpeg's rawvideo, so digests agree.
    EXPECT_EQ(qvtest::PictureMd5(a->dec), qvtest::PictureMd5(b->dec));
  }
}

TEST(PictureRecord, SolidPictureIsAPlayerBuiltBlackPicture) {
  QVPicturePtr black = QvMakeSolidPicture(32, 32, 0, 128, 128);
  ASSERT_NE(black, nullptr);
  EXPECT_EQ(black->dec.ownPicture, 1);
  EXPECT_EQ(black->head.FrameType, kQVFrameI);
  EXPECT_EQ(black->head.VideoHead.Width, 32);
  EXPECT_EQ(black->head.VideoHead.FrameRate, 25);
  EXPECT_EQ(black->dec.pY[0], 0);
  // A 32x32 picture has 16x16 chroma, so index 15 * 16 + 15 = 255 is the last U sample.
  EXPECT_EQ(black->dec.pU[15 * 16 + 15], 128);
  EXPECT_EQ(black->dec.pV[0], 128);
}

}  // namespace
