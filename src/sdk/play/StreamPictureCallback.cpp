/*
 * Converts pictures to 24-bit BMP files in memory and back through libyuv. A delivery takes the
 * mutex, converts into a buffer reused from call to call and passes the callback a pointer into
 * it, so those bytes are overwritten by a later delivery. The two conversions are free functions
 * without shared state and report failure by their result.
 */
#include "sdk/play/StreamPictureCallback.h"

#include <cstring>

#include "libyuv/convert.h"
#include "libyuv/convert_from.h"
#include "libyuv/convert_argb.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/base/FrameHeadUtil.h"

namespace {

// Larger pictures are refused (a caller's file, never an allocation size).
constexpr int32_t kMaxSide = 16384;

}  // namespace

// The flag mirrors the callback so that Registered() can answer without the mutex. A callback must
// not call this itself: the mutex is held while it runs and is not recursive.
void CStreamPictureCallback::Register(QVPlayPictureCallback callback, void* user) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_callback = callback;
  m_user = user;
  m_registered = callback != nullptr;
}

void CStreamPictureCallback::Deliver(const QVPicture& picture) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Checked again under the mutex, since the callback may have been removed after Registered()
  // said yes.
  if (m_callback == nullptr) return;
  QVPlayPictureInfo info{nullptr, 0, 0};
  if (QvPictureToBmp(picture.dec, m_buffer)) info = {m_buffer.data(), static_cast<int>(m_buffer.size()), picture.head.Time};
  m_callback(&info, m_user);
}

bool QvPictureToBmp(const QVDecFrame& p, std::vector<uint8_t>& bmp) {
  // A null pV is accepted and means NV12. The side limit keeps the file size within its 32-bit
  // header field: 16384 x 16384 x 3 + 54 = 805306422.
  if (!p.pY || !p.pU || p.width <= 0 || p.height <= 0 || p.width > kMaxSide || p.height > kMaxSide) return false;
  const size_t rowBytes = size_t(p.width) * 3;
  const size_t imageBytes = rowBytes * size_t(p.height);
  try {
    bmp.resize(CStreamPictureCallback::kBmpHeaderBytes + imageBytes);
  } catch (...) {
    return false;
  }
  uint8_t* h = bmp.data();
  // The reused buffer still holds an earlier header, so the fields not set below have to be
  // zeroed.
  std::memset(h, 0, CStreamPictureCallback::kBmpHeaderBytes);
  h[0] = 'B';
  h[1] = 'M';
  PutLeU32(h + 2, static_cast<uint32_t>(bmp.size()));
  PutLeU32(h + 10, CStreamPictureCallback::kBmpHeaderBytes);
  PutLeU32(h + 14, 40);
  PutLeU32(h + 18, static_cast<uint32_t>(p.width));
  PutLeU32(h + 22, static_cast<uint32_t>(-p.height));  // negative: rows top-down
  PutLeU16(h + 26, 1);
  PutLeU16(h + 28, 24);
  PutLeU32(h + 34, static_cast<uint32_t>(imageBytes));
  uint8_t* rows = h + CStreamPictureCallback::kBmpHeaderBytes;
  const int stride = static_cast<int>(rowBytes);
  // libyuv's RGB24 is B, G, R in memory, as BMP rows are.
  const int rc = p.pV ? libyuv::I420ToRGB24(p.pY, p.yStride, p.pU, p.uvStride, p.pV, p.uvStride, rows, stride,
                                            p.width, p.height)
                      : libyuv::NV12ToRGB24(p.pY, p.yStride, p.pU, p.uvStride, rows, stride, p.width, p.height);
  return rc == 0;
}

QVPicturePtr QvPictureFromBmp(const uint8_t* data, size_t size) {
  if (!data || size < CStreamPictureCallback::kBmpHeaderBytes || data[0] != 'B' || data[1] != 'M') return nullptr;
  const int32_t width = static_cast<int32_t>(LeU32(data + 18));
  const int32_t height = static_cast<int32_t>(LeU32(data + 22));
  // Bounding the height from below first keeps the negation that follows from overflowing.
  if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return nullptr;
  if (LeU16(data + 28) != 24 || LeU16(data + 26) == 0 || LeU32(data + 30) != 0) return nullptr;
  const int rows = height < 0 ? -height : height;
  // Rows are padded to four bytes: width 5 gives 15 bytes, rounded up to 16.
  const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  // Dividing avoids an overflowing product; the size test above keeps the subtraction from
  // wrapping.
  if ((size - CStreamPictureCallback::kBmpHeaderBytes) / stride < size_t(rows)) return nullptr;
  QVPicturePtr picture = QvAllocPicture(QVMakePlayerPictureHead(static_cast<uint16_t>(width), static_cast<uint16_t>(rows)),
                                        width, rows);
  if (picture == nullptr) return nullptr;
  QVDecFrame& d = picture->dec;
  // A positive height means bottom-up rows: libyuv reads them upwards when
  // given a negative height.
  const int rc = libyuv::RGB24ToI420(data + CStreamPictureCallback::kBmpHeaderBytes, static_cast<int>(stride), d.pY,
                                     d.yStride, d.pU, d.uvStride, d.pV, d.uvStride, width, height > 0 ? -rows : rows);
  if (rc != 0) return nullptr;
  d.ownPicture = 1;
  return picture;
}
