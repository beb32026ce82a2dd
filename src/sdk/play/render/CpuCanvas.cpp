/*
 * Draws a frame on the processor, as B, G, R, A bytes, into memory the caller supplies. Attach
 * comes first: it points the canvas at the viewport inside that memory and blackens the bars, and
 * the other drawing calls write relative to that viewport. The picture goes in next, because the
 * marks overwrite or blend with whatever pixels are already there. Marks arrive as fractions of
 * the viewport and are turned into pixels by GL's centre rules. The colour and the cache of
 * stretched pictures outlive an Attach, so both carry over from frame to frame.
 */
#include "sdk/play/render/CpuCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "libyuv/convert_argb.h"

namespace {

uint8_t ToByte(float v) { return (uint8_t)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

void FillBlack(uint8_t* row, int pixels) {
  for (int i = 0; i < pixels; ++i, row += 4) {
    row[0] = row[1] = row[2] = 0;
    row[3] = 255;
  }
}

}  // namespace

// Keeps a pointer into the caller's memory, which must stay valid until the last drawing call of
// the frame. The viewport's y counts rows from the start of the buffer. A viewport reaching
// outside is cut: x 80 and width 40 in a 100 pixel frame leave 20 columns. The viewport's own
// pixels are not cleared here.
void QVCpuCanvas::Attach(uint8_t* pixels, int stride, int width, int height, const int viewport[4]) {
  m_stride = stride;
  const int x = std::clamp(viewport[0], 0, width), y = std::clamp(viewport[1], 0, height);
  m_width = std::clamp(viewport[2], 0, width - x);
  m_height = std::clamp(viewport[3], 0, height - y);
  m_view = pixels + (size_t)y * stride + (size_t)x * 4;
  // The bars around a fitted viewport.
  for (int row = 0; row < height; ++row) {
    uint8_t* line = pixels + (size_t)row * stride;
    if (row < y || row >= y + m_height) {
      FillBlack(line, width);
    } else {
      FillBlack(line, x);
      FillBlack(line + (size_t)(x + m_width) * 4, width - x - m_width);
    }
  }
}

// crop is left, top, right, bottom in picture pixels, the last two exclusive. An empty viewport
// counts as success, since there is nothing to draw.
bool QVCpuCanvas::DrawPicture(const QVDecFrame& p, const int crop[4]) {
  if (m_width < 1 || m_height < 1) return true;
  // Chroma is stored at half size both ways, so an odd left or top would begin in the middle of a
  // chroma sample; such parts take the scaling way even when the size fits.
  const bool even = (crop[0] & 1) == 0 && (crop[1] & 1) == 0;
  if (!even || crop[2] - crop[0] != m_width || crop[3] - crop[1] != m_height || crop[2] > p.width ||
      crop[3] > p.height)
    return m_scaled.ScaleFrom(p, crop, m_width, m_height) && DrawScaled(m_scaled);
  // The part is the viewport's size: converted as it is.
  const uint8_t* y = p.pY + (size_t)crop[1] * p.yStride + crop[0];
  const bool nv12 = p.pV == nullptr;
  // With crop[0] at 10, the sixth chroma sample is wanted: byte 10 in interleaved UV rows, byte 5
  // in a plane of its own.
  const uint8_t* u = p.pU + (size_t)(crop[1] / 2) * p.uvStride + (nv12 ? crop[0] : crop[0] / 2);
  const int r = nv12 ? libyuv::NV12ToARGBMatrix(y, p.yStride, u, p.uvStride, m_view, m_stride,
                                                &libyuv::kYuvJPEGConstants, m_width, m_height)
                     : libyuv::J420ToARGB(y, p.yStride, u, p.uvStride, p.pV + (size_t)(crop[1] / 2) * p.uvStride + crop[0] / 2,
                                          p.uvStride, m_view, m_stride, m_width, m_height);
  return r == 0;
}

// Never scales: a copy made for another viewport size is refused, and the caller learns it from
// false.
bool QVCpuCanvas::DrawScaled(const QVPreparedPicture& s) {
  if (m_width < 1 || m_height < 1) return true;
  if (s.Width() != m_width || s.Height() != m_height) return false;
  // Full-range BT.601, as the plane shader converts.
  const int r = s.Nv12() ? libyuv::NV12ToARGBMatrix(s.Y(), s.YStride(), s.U(), s.UvStride(), m_view, m_stride,
                                                    &libyuv::kYuvJPEGConstants, m_width, m_height)
                         : libyuv::J420ToARGB(s.Y(), s.YStride(), s.U(), s.UvStride(), s.V(), s.UvStride(), m_view,
                                              m_stride, m_width, m_height);
  return r == 0;
}

// Stored in the frame's byte order so that marks can copy it as it is. Opacity is not taken from
// the colour but from the alpha given to DrawSolidRects.
void QVCpuCanvas::SetColor(const qv_color& color) {
  m_color[0] = ToByte(color.b);
  m_color[1] = ToByte(color.g);
  m_color[2] = ToByte(color.r);
  m_color[3] = 255;
}

// DrawSegment bounds only the axis it steps along, so the other coordinate is checked here. A line
// along y 0 gives row -1 and is dropped.
void QVCpuCanvas::Plot(int x, int y) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  std::memcpy(Pixel(x, y), m_color, 4);
}

// One fragment per column (or row, for steep segments) whose centre the
// segment passes, in the row (column) it crosses there: the pixels a GL
// line of width one covers.
void QVCpuCanvas::DrawSegment(float x0, float y0, float x1, float y1) {
  x0 *= (float)m_width;
  x1 *= (float)m_width;
  y0 *= (float)m_height;
  y1 *= (float)m_height;
  const float dx = x1 - x0, dy = y1 - y0;
  // Past this test the longer axis has a nonzero length, so the divisions below are defined.
  if (dx == 0.0f && dy == 0.0f) return;
  const bool alongX = std::fabs(dx) >= std::fabs(dy);
  const float a0 = alongX ? x0 : y0, a1 = alongX ? x1 : y1;
  const float lo = std::min(a0, a1), hi = std::max(a0, a1);
  const int limit = alongX ? m_width : m_height;
  // The range is half open: from 2.0 to 5.0 it takes pixels 2, 3 and 4, whichever end the segment
  // starts from. Limiting it to the viewport also bounds the loop for segments reaching far
  // outside.
  const int first = std::max(0, (int)std::ceil(lo - 0.5f));
  const int end = std::min(limit, (int)std::ceil(hi - 0.5f));
  for (int i = first; i < end; ++i) {
    const float centre = (float)i + 0.5f;
    // A line exactly between two rows (columns) takes the one above
    // (to the left), as Mesa's rasteriser does.
    if (alongX)
      Plot(i, (int)std::ceil(y0 + (centre - x0) * dy / dx) - 1);
    else
      Plot((int)std::ceil(x0 + (centre - y0) * dx / dy) - 1, i);
  }
}

// Here a qv_rect holds two end points, left/top and right/bottom, so its sides may be in either
// order.
void QVCpuCanvas::DrawLines(const qv_rect* lines, int count) {
  for (int i = 0; i < count; ++i) DrawSegment(lines[i].left, lines[i].top, lines[i].right, lines[i].bottom);
}

void QVCpuCanvas::DrawRects(const qv_rect* rects, int count) {
  for (int i = 0; i < count; ++i) {
    const qv_rect& r = rects[i];
    DrawSegment(r.left, r.top, r.right, r.top);
    DrawSegment(r.right, r.top, r.right, r.bottom);
    DrawSegment(r.right, r.bottom, r.left, r.bottom);
    DrawSegment(r.left, r.bottom, r.left, r.top);
  }
}

void QVCpuCanvas::CoveredSpan(float from, float to, int extent, bool rows, int* first, int* end) {
  float a = from * (float)extent, b = to * (float)extent;
  if (a > b) std::swap(a, b);
  // GL counts rows from the bottom and takes a centre on the lower or the
  // left edge: from the top, that is the lower edge's row and not the
  // upper edge's.
  const int f = rows ? (int)std::floor(a + 0.5f) : (int)std::ceil(a - 0.5f);
  const int e = rows ? (int)std::floor(b + 0.5f) : (int)std::ceil(b - 0.5f);
  *first = std::clamp(f, 0, extent);
  *end = std::clamp(e, 0, extent);
}

void QVCpuCanvas::DrawSolidRects(const qv_rect* rects, int count, float alpha) {
  const bool blend = alpha != 1.0f;
  const int a = blend ? (int)ToByte(alpha) : 255;
  for (int i = 0; i < count; ++i) {
    int x0, x1, y0, y1;
    CoveredSpan(rects[i].left, rects[i].right, m_width, false, &x0, &x1);
    CoveredSpan(rects[i].top, rects[i].bottom, m_height, true, &y0, &y1);
    for (int y = y0; y < y1; ++y) {
      uint8_t* p = Pixel(x0, y);
      for (int x = x0; x < x1; ++x, p += 4) {
        if (!blend) {
          std::memcpy(p, m_color, 4);
          continue;
        }
        // Adding 127 rounds the division to nearest: 200 over 100 with a at 128 gives 150. The
        // frame's alpha byte is left as it was.
        for (int c = 0; c < 3; ++c) p[c] = (uint8_t)((m_color[c] * a + p[c] * (255 - a) + 127) / 255);
      }
    }
  }
}

// The cache compares id, size and alpha but not pixels, so an id whose picture changes must be
// forgotten or the old image is drawn again. The slot keeps its buffer.
void QVCpuCanvas::ForgetPicture(int id) {
  for (ScaledPicture& s : m_scaledPictures)
    if (s.id == id) s.id = 0;
}

// Samples an RGBA picture for each pixel of a w x h rectangle as GL's
// linear filter does (texel centres, edges clamped), channels kept
// unpremultiplied; writes B, G, R, A.
void QVCpuCanvas::StretchPicture(const QVDecFrame& picture, float alpha, int w, int h, std::vector<uint8_t>& out) {
  const int pw = picture.width, ph = picture.height;
  // For other channel values alpha has no effect and the sampled transparency is used unchanged.
  const bool scaleAlpha = alpha != 1.0f && picture.channel == 1;  // the picture's own transparency, scaled
  const float k = std::clamp(alpha, 0.0f, 1.0f);
  out.resize((size_t)w * h * 4);
  uint8_t* o = out.data();
  for (int j = 0; j < h; ++j) {
    // Maps pixel centres to texel centres. Stretching 2 texels to 4 pixels, the first pixel lands
    // at -0.25, where both neighbours clamp to texel 0, and the second at 0.25, a quarter of the
    // way to texel 1.
    const float fy = ((float)j + 0.5f) * (float)ph / (float)h - 0.5f;
    const int y0 = (int)std::floor(fy);
    const float ty = fy - (float)y0;
    const uint8_t* row0 = picture.pY + (size_t)std::clamp(y0, 0, ph - 1) * picture.yStride;
    const uint8_t* row1 = picture.pY + (size_t)std::clamp(y0 + 1, 0, ph - 1) * picture.yStride;
    for (int i = 0; i < w; ++i, o += 4) {
      const float fx = ((float)i + 0.5f) * (float)pw / (float)w - 0.5f;
      const int x0 = (int)std::floor(fx);
      const float tx = fx - (float)x0;
      const int a = std::clamp(x0, 0, pw - 1) * 4, b = std::clamp(x0 + 1, 0, pw - 1) * 4;
      float c[4];
      for (int n = 0; n < 4; ++n) {
        const float top = (float)row0[a + n] * (1 - tx) + (float)row0[b + n] * tx;
        const float bottom = (float)row1[a + n] * (1 - tx) + (float)row1[b + n] * tx;
        c[n] = top * (1 - ty) + bottom * ty;
      }
      if (scaleAlpha) c[3] = std::floor(c[3]) * k;
      o[0] = (uint8_t)std::lround(c[2]);
      o[1] = (uint8_t)std::lround(c[1]);
      o[2] = (uint8_t)std::lround(c[0]);
      o[3] = (uint8_t)std::lround(c[3]);
    }
  }
}

void QVCpuCanvas::DrawRgbaPicture(const QVDecFrame& picture, int id, const qv_rect& rect, float alpha) {
  // The whole rectangle, clipped only when blended: a part outside the
  // viewport must not squeeze the rest.
  const float l = rect.left * (float)m_width, r = rect.right * (float)m_width;
  const float t = rect.top * (float)m_height, b = rect.bottom * (float)m_height;
  const int x0 = (int)std::ceil(l - 0.5f), x1 = (int)std::ceil(r - 0.5f);
  const int y0 = (int)std::floor(t + 0.5f), y1 = (int)std::floor(b + 0.5f);  // see CoveredSpan
  const int w = x1 - x0, h = y1 - y0;
  // Unlike the solid rectangles, reversed sides are not swapped: they give a negative size and
  // draw nothing.
  if (w <= 0 || h <= 0 || picture.width <= 0 || picture.height <= 0 || !picture.pY) return;

  ScaledPicture* scaled = nullptr;
  // Position is not part of the key, so a picture that moves without changing its pixel size is
  // not stretched again.
  for (ScaledPicture& s : m_scaledPictures)
    if (s.id == id && s.width == w && s.height == h && s.alpha == alpha) scaled = &s;
  if (!scaled) {
    // Slots are refilled in turn, so the one filled longest ago is replaced, even if it was used
    // just now.
    scaled = &m_scaledPictures[m_nextScaled];
    m_nextScaled = (m_nextScaled + 1) % (int)std::size(m_scaledPictures);
    StretchPicture(picture, alpha, w, h, scaled->bgra);
    scaled->id = id;
    scaled->width = w;
    scaled->height = h;
    scaled->alpha = alpha;
  }
  const int cx0 = std::max(0, x0), cx1 = std::min(m_width, x1);
  const int cy0 = std::max(0, y0), cy1 = std::min(m_height, y1);
  for (int y = cy0; y < cy1; ++y) {
    // Skips the clipped part of the stretched copy: with x0 at -5, drawing starts at its column 5.
    const uint8_t* src = scaled->bgra.data() + ((size_t)(y - y0) * w + (cx0 - x0)) * 4;
    uint8_t* dst = Pixel(cx0, y);
    for (int x = cx0; x < cx1; ++x, src += 4, dst += 4) {
      const int a = src[3];
      if (a == 0) continue;
      for (int c = 0; c < 3; ++c) dst[c] = (uint8_t)((src[c] * a + dst[c] * (255 - a) + 127) / 255);
    }
  }
}
