// Fuzzes the still picture a caller hands in as a BMP file in memory, and the
// BMP made of the picture it gives.
#include <cstdint>
#include <vector>

#include "sdk/play/StreamPictureCallback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bmp(data, data + size);  // exact size: ASan sees any over-read
  QVPicturePtr picture = QvPictureFromBmp(bmp.data(), bmp.size());
  if (picture == nullptr) return 0;
  std::vector<uint8_t> out;
  QvPictureToBmp(picture->dec, out);
  return 0;
}
