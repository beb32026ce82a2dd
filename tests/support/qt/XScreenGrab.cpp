#include "support/qt/XScreenGrab.h"

// Xlib last: its macros (None, Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <memory>

namespace qvtest {

namespace {
// XDestroyImage is a macro, so it cannot be handed over as a function.
struct ImageFree {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
}  // namespace

QImage grabXScreen(const QString& display) {
  const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(display.toLocal8Bit().constData()),
                                                               XCloseDisplay);
  if (!connection) return QImage();
  Display* x = connection.get();
  const Window root = DefaultRootWindow(x);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x, root, &attributes)) return QImage();
  const std::unique_ptr<XImage, ImageFree> shot(XGetImage(x, root, 0, 0, static_cast<unsigned>(attributes.width),
                                                         static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
  if (!shot) return QImage();
  QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
  if (shot->bits_per_pixel == 32 && shot->depth >= 24) {
    // The usual layout of a 24-bit visual: 0x00RRGGBB words, as RGB32.
    for (int y = 0; y < attributes.height; ++y)
      memcpy(image.scanLine(y), shot->data + static_cast<ptrdiff_t>(y) * shot->bytes_per_line,
             static_cast<size_t>(attributes.width) * 4);
  } else {
    for (int y = 0; y < attributes.height; ++y)
      for (int xPos = 0; xPos < attributes.width; ++xPos) {
        const unsigned long pixel = XGetPixel(shot.get(), xPos, y);
        image.setPixel(xPos, y, static_cast<QRgb>(0xff000000u | (pixel & 0xffffffu)));
      }
  }
  return image;
}

}  // namespace qvtest
