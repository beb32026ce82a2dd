/*
 * Hashes the visible pixels of the Y, U and V planes row by row, leaving out the padding that a
 * stride adds, and returns lowercase hex, or an empty string if the hash context cannot be
 * allocated.
 */
#include "support/PictureMd5.h"

#include "sdk/base/HexDigits.h"

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/mem.h>
}

namespace qvtest {

std::string PictureMd5(const QVDecFrame& picture) {
  AVMD5* md5 = av_md5_alloc();
  if (md5 == nullptr) return std::string();
  av_md5_init(md5);
  for (int y = 0; y < picture.height; ++y)
    av_md5_update(md5, picture.pY + static_cast<ptrdiff_t>(y) * picture.yStride, picture.width);
  // Odd sizes round up: a 5x3 picture has chroma planes of 3x2, so 15 + 6 + 6 bytes are hashed.
  const int cw = (picture.width + 1) / 2;
  const int ch = (picture.height + 1) / 2;
  for (const uint8_t* plane : {picture.pU, picture.pV})
    for (int y = 0; y < ch; ++y)
      av_md5_update(md5, plane + static_cast<ptrdiff_t>(y) * picture.uvStride, cw);
  uint8_t digest[16];
  av_md5_final(md5, digest);
  av_free(md5);
  return QVHexText(digest, sizeof digest, HexLetters::kLower);
}

}  // namespace qvtest
