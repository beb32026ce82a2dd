/*
 * Hands out a drawing buffer of four bytes a pixel, copies it to a second buffer on Present, and
 * reads back only that copy, so an unfinished frame is not seen.
 */
#include "sdk/play/render/MemoryFrameTarget.h"

#include "libyuv/convert_from_argb.h"

bool MemoryFrameTarget::Begin(int width, int height, uint8_t** pixels, int* stride) {
  if (width <= 0 || height <= 0) return false;
  m_drawing.resize((size_t)width * height * 4);
  m_width = width;
  m_height = height;
  *pixels = m_drawing.data();
  *stride = width * 4;
  return true;
}

void MemoryFrameTarget::Present() {
  // A copy, not a swap: m_drawing keeps its pixels for the next Begin of the same size.
  m_shown = m_drawing;
  m_shownWidth = m_width;
  m_shownHeight = m_height;
  ++m_presented;
}

bool MemoryFrameTarget::ReadBack(std::vector<uint8_t>& rgba, int* width, int* height) {
  if (m_shown.empty()) return false;
  rgba.resize(m_shown.size());
  // libyuv's ARGB is B, G, R, A in memory; its ABGR is R, G, B, A.
  libyuv::ARGBToABGR(m_shown.data(), m_shownWidth * 4, rgba.data(), m_shownWidth * 4, m_shownWidth, m_shownHeight);
  if (width) *width = m_shownWidth;
  if (height) *height = m_shownHeight;
  return true;
}
