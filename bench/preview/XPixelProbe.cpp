/*
 * Reads single screen pixels through Xlib, behind an untyped pointer that keeps Xlib's macros out
 * of the header.
 */
#include "XPixelProbe.h"

// Xlib last: its macros (None, Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

XPixelProbe::XPixelProbe(const QString& display) : m_display(XOpenDisplay(display.toLocal8Bit().constData())) {}

XPixelProbe::~XPixelProbe() {
  if (m_display) XCloseDisplay(static_cast<Display*>(m_display));
}

QRgb XPixelProbe::pixel(QPoint at) const {
  auto* x = static_cast<Display*>(m_display);
  if (!x) return 0;
  XImage* image = XGetImage(x, DefaultRootWindow(x), at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long value = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // The forced alpha makes a black pixel 0xff000000, distinct from the 0 of a failed read.
  return static_cast<QRgb>(0xff000000u | (value & 0xffffffu));
}
