/*
 * Keeps a grid of X11 child windows inside one top-level window and reads pixels back from them.
 * Open creates and maps the windows and must succeed before the other calls that talk to the
 * display. Pump must then be called regularly: it notices a close request and, on a resize, has
 * LayOut fit the children again. ProbeCentre and Grab fetch images from the server and split each
 * pixel into colour bytes.
 */
#include "LiveViewWindows.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <cstdio>

LiveViewWindows::~LiveViewWindows() {
  if (!m_display) return;
  if (m_top) XDestroyWindow(m_display, m_top);
  XCloseDisplay(m_display);
}

bool LiveViewWindows::Open(int columns, int rows, int widthPx, int heightPx, const std::string& title, int xPx,
                           int yPx) {
  m_display = XOpenDisplay(nullptr);
  if (!m_display) {
    std::fprintf(stderr, "liveview: cannot open the X display (is DISPLAY set?)\n");
    return false;
  }
  m_columns = columns;
  m_rows = rows;
  const int screen = DefaultScreen(m_display);
  m_top = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), xPx, yPx, widthPx, heightPx, 0,
                              BlackPixel(m_display, screen), BlackPixel(m_display, screen));
  XStoreName(m_display, m_top, title.c_str());
  m_deleteAtom = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
  // With this protocol set, the window manager sends a ClientMessage when the user closes the
  // window, which Pump recognises, instead of cutting the display connection.
  XSetWMProtocols(m_display, m_top, &m_deleteAtom, 1);
  // This mask delivers both the MapNotify awaited below and the ConfigureNotify that Pump uses for
  // resizing.
  XSelectInput(m_display, m_top, StructureNotifyMask);
  for (int i = 0; i < columns * rows; ++i) {
    // X refuses windows of zero size, so the children start at 1x1 with a one-pixel white border,
    // and LayOut gives them their real place.
    Window child = XCreateSimpleWindow(m_display, m_top, 0, 0, 1, 1, 1, WhitePixel(m_display, screen),
                                       BlackPixel(m_display, screen));
    m_children.push_back(child);
  }
  LayOut(widthPx, heightPx);
  XMapSubwindows(m_display, m_top);
  XMapWindow(m_display, m_top);
  // Wait until the server has mapped the window, so the player finds it drawable.
  for (;;) {
    XEvent ev;
    XNextEvent(m_display, &ev);
    if (ev.type == MapNotify && ev.xmap.window == m_top) break;
  }
  XSync(m_display, False);
  return true;
}

void* LiveViewWindows::Handle(size_t i) const {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(m_children.at(i)));
}

// Fills the grid row by row. At 960x720 in 2x2 a cell is 480x360, so child 3 goes to (480, 360)
// with a size of 478x358; the two pixels left over hold its border. Tiny cells still get a size of
// 1.
void LiveViewWindows::LayOut(int widthPx, int heightPx) {
  const int cellW = widthPx / m_columns;
  const int cellH = heightPx / m_rows;
  for (size_t i = 0; i < m_children.size(); ++i) {
    const int col = static_cast<int>(i) % m_columns;
    const int row = static_cast<int>(i) / m_columns;
    XMoveResizeWindow(m_display, m_children[i], col * cellW, row * cellH, cellW > 2 ? cellW - 2 : 1,
                      cellH > 2 ? cellH - 2 : 1);
  }
}

bool LiveViewWindows::Pump(int waitMs) {
  pollfd pfd{ConnectionNumber(m_display), POLLIN, 0};
  // Xlib may already hold events it has read from the socket, which poll would not see, so the
  // wait happens only when none are queued.
  if (XPending(m_display) == 0) poll(&pfd, 1, waitMs);
  while (XPending(m_display) > 0) {
    XEvent ev;
    XNextEvent(m_display, &ev);
    if (ev.type == ClientMessage && static_cast<Atom>(ev.xclient.data.l[0]) == m_deleteAtom) return false;
    if (ev.type == ConfigureNotify && ev.xconfigure.window == m_top)
      LayOut(ev.xconfigure.width, ev.xconfigure.height);
  }
  return true;
}

bool LiveViewWindows::ProbeCentre(size_t i, LiveViewRgb& rgb) {
  XWindowAttributes attr;
  if (!XGetWindowAttributes(m_display, m_children.at(i), &attr)) return false;
  XImage* image = XGetImage(m_display, m_children[i], attr.width / 2, attr.height / 2, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  // The shifts expect eight bits per colour with red on top: 0x336699 gives 0x33, 0x66 and 0x99.
  rgb.r = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
  rgb.g = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
  rgb.b = static_cast<uint8_t>(pixel & image->blue_mask);
  XDestroyImage(image);
  return true;
}

bool LiveViewWindows::Grab(std::vector<uint8_t>& rgb, int& widthPx, int& heightPx) {
  XWindowAttributes attr;
  if (!XGetWindowAttributes(m_display, m_top, &attr)) return false;
  // The image of the top window includes what its children (same depth) show.
  XImage* image = XGetImage(m_display, m_top, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap);
  if (!image) return false;
  widthPx = attr.width;
  heightPx = attr.height;
  rgb.resize(static_cast<size_t>(widthPx) * heightPx * 3);
  for (int y = 0; y < heightPx; ++y) {
    for (int x = 0; x < widthPx; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // Pixels are packed without row padding: at a width of 100, pixel (5, 2) starts at byte (2 *
      // 100 + 5) * 3 = 615.
      uint8_t* out = &rgb[(static_cast<size_t>(y) * widthPx + x) * 3];
      out[0] = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
      out[1] = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
      out[2] = static_cast<uint8_t>(pixel & image->blue_mask);
    }
  }
  XDestroyImage(image);
  return true;
}
