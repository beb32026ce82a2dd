// A frame drawn on the processor: the decoded picture scaled and converted
// to the viewport's size, and the host's marks over it (lines, outlines,
// solid rectangles, uploaded pictures) rasterised as the view's GL programs
// rasterise them, so that a cell looks the same whichever way it is drawn.
// Pixels are libyuv's ARGB (B, G, R, A in memory). Marks come in fractions
// of the viewport, y down, as the host gives them.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/base/QVFrameHead.h"
#include "sdk/play/QVPlay.h"  // qv_color, qv_rect
#include "sdk/play/render/PreparedPicture.h"

class QVCpuCanvas {
 public:
  // The frame's memory (width x height pixels, stride bytes a row) and the
  // viewport within it {x, y from the top, width, height}. Outside the
  // viewport the frame is black.
  void Attach(uint8_t* pixels, int stride, int width, int height, const int viewport[4]);

  // The part crop {left, top, right, bottom} of a planar picture (I420, or
  // NV12 with a null V plane), scaled to the viewport and converted with
  // full-range BT.601, as the plane shader converts. False when the scaler
  // refuses the sizes.
  bool DrawPicture(const QVDecFrame& picture, const int crop[4]);
  // A picture scaled already to the viewport's size, converted.
  bool DrawScaled(const QVPreparedPicture& scaled);

  void SetColor(const qv_color& color);
  void DrawLines(const qv_rect* lines, int count);
  void DrawRects(const qv_rect* rects, int count);  // outlines
  void DrawSolidRects(const qv_rect* rects, int count, float alpha);
  // An uploaded picture (RGBA rows; channel 1 when it carries transparency)
  // stretched over rect; alpha scales its transparency. Its scaled copy is
  // kept by id until ForgetPicture.
  void DrawRgbaPicture(const QVDecFrame& picture, int id, const qv_rect& rect, float alpha);
  void ForgetPicture(int id);

 private:
  uint8_t* Pixel(int x, int y) const { return m_view + (size_t)y * m_stride + (size_t)x * 4; }
  void Plot(int x, int y);
  void DrawSegment(float x0, float y0, float x1, float y1);
  // Pixels whose centres fall inside the span [from, to] of the viewport's
  // columns or rows (fractions), as GL fills a rectangle.
  static void CoveredSpan(float from, float to, int extent, bool rows, int* first, int* end);

  uint8_t* m_view = nullptr;  // the viewport's first pixel
  int m_stride = 0;
  int m_width = 0, m_height = 0;  // the viewport's
  uint8_t m_color[4] = {0, 0, 0, 255};  // B, G, R, A

  QVPreparedPicture m_scaled;  // DrawPicture's, before conversion

  struct ScaledPicture {
    int id = 0;  // 0: unused
    int width = 0, height = 0;
    float alpha = 1.0f;
    std::vector<uint8_t> bgra;  // not premultiplied
  };
  static void StretchPicture(const QVDecFrame& picture, float alpha, int w, int h, std::vector<uint8_t>& out);
  ScaledPicture m_scaledPictures[4];  // the last few sizes drawn
  int m_nextScaled = 0;
};
