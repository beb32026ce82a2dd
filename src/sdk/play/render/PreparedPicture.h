// A decoded picture scaled to a view's size: made by the canvas just before
// it converts, or ahead of the picture's turn on the thread that decoded
// it, while its pixels are still in the processor's caches (a picture read
// back from memory 40 ms later costs the scaler twice as much). Planes are
// I420, or Y and interleaved chroma when the source was NV12.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/base/QVFrameHead.h"

class QVPreparedPicture {
 public:
  // The part crop {left, top, right, bottom} of a planar picture scaled to
  // width x height (replacing what this held). False when the sizes are
  // refused.
  bool ScaleFrom(const QVDecFrame& picture, const int crop[4], int width, int height);
  // The whole picture scaled, or null.
  static std::shared_ptr<const QVPreparedPicture> Make(const QVDecFrame& picture, int width, int height);

  // Whether this is the whole of that very picture at that size.
  bool Fits(const QVDecFrame& picture, int width, int height) const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Nv12() const { return m_nv12; }
  const uint8_t* Y() const { return m_planes.data(); }
  const uint8_t* U() const { return m_planes.data() + (size_t)m_width * m_height; }
  const uint8_t* V() const { return U() + (size_t)ChromaWidth() * ((m_height + 1) / 2); }
  int YStride() const { return m_width; }
  int UvStride() const { return m_nv12 ? ChromaWidth() * 2 : ChromaWidth(); }

 private:
  int ChromaWidth() const { return (m_width + 1) / 2; }

  std::vector<uint8_t> m_planes;
  int m_width = 0, m_height = 0;
  bool m_nv12 = false;
  bool m_whole = false;  // made from the whole picture
  const uint8_t* m_sourceY = nullptr;
  const uint8_t* m_sourceU = nullptr;
  int m_sourceWidth = 0, m_sourceHeight = 0;
};
