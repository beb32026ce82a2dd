// Single pixels of an X server's screen, read over one open connection (a
// 1 x 1 XGetImage of the root window each): fast enough to watch a few
// points at millisecond steps where a whole-screen grab takes far longer.
#pragma once

#include <QPoint>
#include <QRgb>
#include <QString>

class XPixelProbe {
 public:
  explicit XPixelProbe(const QString& display);
  ~XPixelProbe();
  XPixelProbe(const XPixelProbe&) = delete;
  XPixelProbe& operator=(const XPixelProbe&) = delete;

  bool open() const { return m_display != nullptr; }
  // The pixel's colour, or 0 when it cannot be read.
  QRgb pixel(QPoint at) const;

 private:
  void* m_display = nullptr;
};
