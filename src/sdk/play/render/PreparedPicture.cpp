#include "sdk/play/render/PreparedPicture.h"

#include "libyuv/scale.h"

namespace {

// Two taps in each direction, as the plane shader's linear sampling; from a
// picture of twice the rows or more, rows are taken as they are (two taps
// across): a two-tap filter skips rows there anyway, and the rows read are
// most of the cost.
libyuv::FilterMode PictureFilter(int sourceHeight, int height) {
  return sourceHeight >= 2 * height ? libyuv::kFilterLinear : libyuv::kFilterBilinear;
}

}  // namespace

bool QVPreparedPicture::ScaleFrom(const QVDecFrame& p, const int crop[4], int w, int h) {
  // Chroma is sampled at even positions: the part starts on one.
  const int left = crop[0] & ~1, top = crop[1] & ~1;
  const int srcW = crop[2] - left, srcH = crop[3] - top;
  if (w < 1 || h < 1 || srcW < 2 || srcH < 2 || crop[2] > p.width || crop[3] > p.height || !p.pY || !p.pU)
    return false;
  const bool nv12 = p.pV == nullptr;
  const uint8_t* srcY = p.pY + (size_t)top * p.yStride + left;
  const uint8_t* srcU = p.pU + (size_t)(top / 2) * p.uvStride + (nv12 ? left : left / 2);
  const uint8_t* srcV = nv12 ? nullptr : p.pV + (size_t)(top / 2) * p.uvStride + left / 2;
  m_width = w;
  m_height = h;
  m_nv12 = nv12;
  const size_t ySize = (size_t)w * h, cSize = (size_t)ChromaWidth() * ((h + 1) / 2);
  if (m_planes.size() < ySize + 2 * cSize) m_planes.resize(ySize + 2 * cSize);
  uint8_t* y = m_planes.data();
  uint8_t* u = y + ySize;
  uint8_t* v = u + cSize;
  const libyuv::FilterMode filter = PictureFilter(srcH, h);
  const int r = nv12 ? libyuv::NV12Scale(srcY, p.yStride, srcU, p.uvStride, srcW, srcH, y, w, u, UvStride(), w, h,
                                         filter)
                     : libyuv::I420Scale(srcY, p.yStride, srcU, p.uvStride, srcV, p.uvStride, srcW, srcH, y, w, u,
                                         UvStride(), v, UvStride(), w, h, filter);
  m_whole = crop[0] == 0 && crop[1] == 0 && crop[2] == p.width && crop[3] == p.height;
  m_sourceY = p.pY;
  m_sourceU = p.pU;
  m_sourceWidth = p.width;
  m_sourceHeight = p.height;
  return r == 0;
}

std::shared_ptr<const QVPreparedPicture> QVPreparedPicture::Make(const QVDecFrame& picture, int width, int height) {
  auto prepared = std::make_shared<QVPreparedPicture>();
  const int whole[4] = {0, 0, picture.width, picture.height};
  if (!prepared->ScaleFrom(picture, whole, width, height)) return nullptr;
  return prepared;
}

bool QVPreparedPicture::Fits(const QVDecFrame& p, int width, int height) const {
  return m_whole && m_width == width && m_height == height && m_sourceY == p.pY && m_sourceU == p.pU &&
         m_sourceWidth == p.width && m_sourceHeight == p.height && m_nv12 == (p.pV == nullptr);
}
