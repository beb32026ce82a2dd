/*
 * Builds, copies and frees the pictures that carry decoded pixels. QvMakePicture splits on
 * pDecFrame: a lent frame is wrapped as it is, anything else goes through NewCopiedPicture and
 * libyuv into one owned I420 block. QvCopyPicture takes that second path by clearing pDecFrame in
 * a copy of the record. Ownership sits in QVPicturePtr, whose deleter ends in QVFreePicture, so an
 * early return also frees a half-built picture.
 */
#include "sdk/play/Picture.h"

#include <cstring>
#include <new>

#include "libyuv/convert.h"
#include "libyuv/planar_functions.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/decoder/BaseDecoder.h"

void QVFreePicture(QVPicture* picture) {
  if (picture == nullptr) return;
  CBaseDecoder::ReleasePicture(&picture->dec);
  delete picture;
}

void QVPictureDeleter::operator()(QVPicture* picture) const { QVFreePicture(picture); }

namespace {

// Allocates the I420 pixels and points the record's planes at them.
QVPicturePtr NewCopiedPicture(const QVFrameHead& head, int width, int height) {
  // Rounding up keeps the last odd column and row: 5x3 has 15 luma bytes and chroma planes of 3x2,
  // 6 bytes each, so 27 in all with U at 15 and V at 21.
  const int cw = (width + 1) / 2;
  const int ch = (height + 1) / 2;
  const size_t ySize = static_cast<size_t>(width) * height;
  const size_t cSize = static_cast<size_t>(cw) * ch;
  QVPicturePtr picture(new (std::nothrow) QVPicture());
  if (picture == nullptr) return nullptr;
  picture->pixels.reset(new (std::nothrow) uint8_t[ySize + 2 * cSize]);
  if (picture->pixels == nullptr) return nullptr;
  picture->head = head;
  QVDecFrame& d = picture->dec;
  d = QVDecFrame{};
  d.pY = picture->pixels.get();
  d.pU = d.pY + ySize;
  d.pV = d.pU + cSize;
  d.width = width;
  d.height = height;
  d.yStride = width;
  d.uvStride = cw;
  return picture;
}

}  // namespace

QVPicturePtr QvMakePicture(const QVFrameHead& head, const QVDecFrame& decoded) {
  if (decoded.pDecFrame != nullptr) {
    QVPicturePtr picture(new (std::nothrow) QVPicture());
    if (picture == nullptr) {
      // The record is const here, so a copy of it goes to ReleasePicture; without this call the
      // lent frame would not return to the decoder.
      QVDecFrame lent = decoded;
      CBaseDecoder::ReleasePicture(&lent);
      return nullptr;
    }
    picture->head = head;
    picture->dec = decoded;
    return picture;
  }
  QVPicturePtr picture = NewCopiedPicture(head, decoded.width, decoded.height);
  if (picture == nullptr) return nullptr;
  QVDecFrame& d = picture->dec;
  // A null pV marks semi-planar input, with U and V interleaved in pU; NV12ToI420 splits them.
  if (decoded.pV != nullptr) {
    libyuv::I420Copy(decoded.pY, decoded.yStride, decoded.pU, decoded.uvStride, decoded.pV,
                     decoded.uvStride, d.pY, d.yStride, d.pU, d.uvStride, d.pV, d.uvStride,
                     decoded.width, decoded.height);
  } else {
    libyuv::NV12ToI420(decoded.pY, decoded.yStride, decoded.pU, decoded.uvStride, d.pY, d.yStride,
                       d.pU, d.uvStride, d.pV, d.uvStride, decoded.width, decoded.height);
  }
  d.channel = decoded.channel;
  return picture;
}

QVPicturePtr QvAllocPicture(const QVFrameHead& head, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  return NewCopiedPicture(head, width, height);
}

QVPicturePtr QvCopyPicture(const QVPicture& picture) {
  QVDecFrame planes = picture.dec;
  planes.pDecFrame = nullptr;  // copy the pixels, never refer to the decoder's
  QVPicturePtr copy = QvMakePicture(picture.head, planes);
  // The copy starts from a cleared record that takes over just the channel, so ownPicture has to
  // be set again; prepared stays null.
  if (copy != nullptr) copy->dec.ownPicture = picture.dec.ownPicture;
  return copy;
}

QVPicturePtr QvMakeSolidPicture(uint16_t width, uint16_t height, uint8_t y, uint8_t u, uint8_t v) {
  QVPicturePtr picture = NewCopiedPicture(QVMakePlayerPictureHead(width, height), width, height);
  if (picture == nullptr) return nullptr;
  QVDecFrame& d = picture->dec;
  std::memset(d.pY, y, static_cast<size_t>(d.yStride) * height);
  const size_t cSize = static_cast<size_t>(d.uvStride) * ((height + 1) / 2);
  std::memset(d.pU, u, cSize);
  std::memset(d.pV, v, cSize);
  d.ownPicture = 1;
  return picture;
}
