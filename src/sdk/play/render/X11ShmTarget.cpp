#include "sdk/play/render/X11ShmTarget.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>

#include "libyuv/convert_from_argb.h"
#include "sdk/base/QvLog.h"
#include "sdk/play/render/X11RenderDisplay.h"

namespace {

// A put the server has not read by then is given up on: the image is drawn
// over (at worst one torn frame) rather than the render task stalling.
constexpr int kReadWaitLimitMs = 100;

}  // namespace

std::unique_ptr<X11ShmTarget> X11ShmTarget::Create(std::shared_ptr<X11RenderDisplay> display,
                                                   std::shared_ptr<X11WindowState> state, Window window,
                                                   const XWindowAttributes& a) {
  if (!display || !state || !display->ShmUsable() || !a.visual) return nullptr;
  // TrueColor, red in the high byte of 32-bit little-endian words.
  const Visual* v = a.visual;
  if (a.depth != 24 || v->red_mask != 0xff0000 || v->green_mask != 0xff00 || v->blue_mask != 0xff ||
      ImageByteOrder(display->XDisplay()) != LSBFirst)
    return nullptr;
  return std::unique_ptr<X11ShmTarget>(new X11ShmTarget(std::move(display), std::move(state), window, a.visual, a.depth));
}

X11ShmTarget::X11ShmTarget(std::shared_ptr<X11RenderDisplay> display, std::shared_ptr<X11WindowState> state,
                           Window window, Visual* visual, int depth)
    : m_display(std::move(display)), m_state(std::move(state)), m_window(window), m_visual(visual), m_depth(depth) {
  m_gc = XCreateGC(m_display->XDisplay(), m_window, 0, nullptr);
  m_completionsAtStart = m_state->shmCompletions.load();
}

X11ShmTarget::~X11ShmTarget() {
  for (Image& image : m_images) Release(image);
  if (m_gc) XFreeGC(m_display->XDisplay(), m_gc);
  XFlush(m_display->XDisplay());
}

bool X11ShmTarget::Allocate(Image& image, int width, int height) {
  Display* x = m_display->XDisplay();
  image.image = XShmCreateImage(x, m_visual, (unsigned)m_depth, ZPixmap, nullptr, &image.info, (unsigned)width,
                                (unsigned)height);
  if (!image.image) return false;
  if (image.image->bits_per_pixel != 32) {
    XDestroyImage(image.image);
    image.image = nullptr;
    return false;
  }
  image.info.shmid = shmget(IPC_PRIVATE, (size_t)image.image->bytes_per_line * height, IPC_CREAT | 0600);
  if (image.info.shmid >= 0) {
    image.info.shmaddr = static_cast<char*>(shmat(image.info.shmid, nullptr, 0));
    if (image.info.shmaddr == reinterpret_cast<char*>(-1)) image.info.shmaddr = nullptr;
  }
  image.info.readOnly = True;
  if (image.info.shmaddr && XShmAttach(x, &image.info)) {
    image.image->data = image.info.shmaddr;
    // The segment goes away with the last detach, a crash included.
    XSync(x, False);
    shmctl(image.info.shmid, IPC_RMID, nullptr);
    image.putNumber = 0;
    return true;
  }
  if (image.info.shmid >= 0) shmctl(image.info.shmid, IPC_RMID, nullptr);
  if (image.info.shmaddr) shmdt(image.info.shmaddr);
  image.info = XShmSegmentInfo{};
  XDestroyImage(image.image);
  image.image = nullptr;
  QvLogWrite(QV_LOG_WARNING, "render: no %dx%d shared-memory image for window 0x%lx", width, height, m_window);
  return false;
}

void X11ShmTarget::Release(Image& image) {
  if (!image.image) return;
  WaitUntilRead(image);
  XShmDetach(m_display->XDisplay(), &image.info);
  image.image->data = nullptr;  // the segment is not the image's to free
  XDestroyImage(image.image);
  shmdt(image.info.shmaddr);
  image.image = nullptr;
  image.info = XShmSegmentInfo{};
  image.putNumber = 0;
}

void X11ShmTarget::WaitUntilRead(const Image& image) {
  if (image.putNumber == 0) return;
  // Completions arrive in the order of the puts.
  const auto done = [&] { return m_state->shmCompletions.load() - m_completionsAtStart >= image.putNumber; };
  if (done()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadWaitLimitMs);
  while (!done() && !m_state->gone) {
    m_display->DispatchEvents();
    if (done()) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      if (!m_waitTimedOut) QvLogWrite(QV_LOG_WARNING, "render: window 0x%lx: the X server is slow to take pictures", m_window);
      m_waitTimedOut = true;
      // A put the server refused sends no completion: count every put
      // as done from here, so one refusal does not delay the next ones.
      m_completionsAtStart = m_state->shmCompletions.load() - m_puts;
      return;
    }
    m_display->WaitForEvents(2);
  }
}

bool X11ShmTarget::Begin(int width, int height, uint8_t** pixels, int* stride) {
  if (width <= 0 || height <= 0 || m_refused) return false;
  m_current = m_shown == 0 ? 1 : 0;
  Image& image = m_images[m_current];
  if (image.image && (image.image->width != width || image.image->height != height)) Release(image);
  if (!image.image && !Allocate(image, width, height)) {
    m_refused = true;  // once: the system's segments are used up or limited
    return false;
  }
  WaitUntilRead(image);
  *pixels = reinterpret_cast<uint8_t*>(image.image->data);
  *stride = image.image->bytes_per_line;
  return true;
}

void X11ShmTarget::Present() {
  Image& image = m_images[m_current];
  if (!image.image) return;
  Display* x = m_display->XDisplay();
  XShmPutImage(x, m_window, m_gc, image.image, 0, 0, 0, 0, (unsigned)image.image->width,
               (unsigned)image.image->height, True);
  XFlush(x);  // the picture reaches the server now, not with the next request
  image.putNumber = ++m_puts;
  m_shown = m_current;
}

bool X11ShmTarget::ReadBack(std::vector<uint8_t>& rgba, int* width, int* height) {
  if (m_shown < 0 || !m_images[m_shown].image) return false;
  const XImage* image = m_images[m_shown].image;
  rgba.resize((size_t)image->width * image->height * 4);
  libyuv::ARGBToABGR(reinterpret_cast<const uint8_t*>(image->data), image->bytes_per_line, rgba.data(),
                     image->width * 4, image->width, image->height);
  if (width) *width = image->width;
  if (height) *height = image->height;
  return true;
}
