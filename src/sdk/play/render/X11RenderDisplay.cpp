#include "sdk/play/render/X11RenderDisplay.h"

#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "sdk/base/QvLog.h"
#include "sdk/play/render/X11WindowSurface.h"

#ifndef EGL_PLATFORM_X11_KHR
#define EGL_PLATFORM_X11_KHR 0x31D5
#endif

namespace {

// Connections opened at most: enough for the views of a full screen to draw
// side by side on the cores there are.
size_t ConnectionLimit() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<size_t>(cores, 1, 8);  // well below kMaxConnections
}

constexpr size_t kMaxConnections = 16;  // room for connections still closing
std::atomic<Display*> g_renderDisplays[kMaxConnections];
std::atomic<unsigned long> g_renderErrors{0};
std::atomic<unsigned long> g_shmErrors{0};  // errors of shared-memory requests
std::atomic<int> g_shmMajorOpcode{-1};
XErrorHandler g_previousHandler = nullptr;

bool IsRenderDisplay(Display* display) {
  for (const auto& ours : g_renderDisplays)
    if (ours.load() == display) return true;
  return false;
}

void Register(Display* display, Display* expected) {
  for (auto& slot : g_renderDisplays) {
    Display* current = expected;
    if (slot.compare_exchange_strong(current, display)) return;
  }
}

// Errors on our own connections come from windows that vanished under a view
// (or requests racing their destruction); they are counted and dropped. Other
// connections keep whatever handler they had.
int OnXError(Display* display, XErrorEvent* event) {
  if (IsRenderDisplay(display)) {
    if (event->request_code == g_shmMajorOpcode.load()) ++g_shmErrors;
    if (g_renderErrors.fetch_add(1) < 8)
      QvLogWrite(QV_LOG_WARNING, "render: X error %d (request %d) on window 0x%lx ignored", event->error_code,
                 event->request_code, event->resourceid);
    return 0;
  }
  return g_previousHandler ? g_previousHandler(display, event) : 0;
}

// A busy X server can refuse a connection for a moment (full listen queue);
// a view that cannot connect would stay dark, so try a few times.
Display* OpenWithRetry() {
  for (int attempt = 1;; ++attempt) {
    if (Display* x = XOpenDisplay(nullptr)) return x;
    if (attempt == 5) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
  }
}

}  // namespace

std::shared_ptr<X11RenderDisplay> X11RenderDisplay::Acquire() {
  static std::mutex mutex;
  static std::vector<std::weak_ptr<X11RenderDisplay>> open;
  static std::once_flag once;
  std::call_once(once, [] {
    XInitThreads();
    g_previousHandler = XSetErrorHandler(OnXError);
  });
  std::lock_guard<std::mutex> lock(mutex);
  std::shared_ptr<X11RenderDisplay> least;
  long leastViews = 0;
  open.erase(std::remove_if(open.begin(), open.end(), [](const auto& w) { return w.expired(); }), open.end());
  for (const auto& weak : open) {
    auto display = weak.lock();
    if (!display) continue;
    const long views = display.use_count() - 1;  // this local reference aside
    if (!least || views < leastViews) {
      least = std::move(display);
      leastViews = views;
    }
  }
  if (least && (leastViews == 0 || open.size() >= ConnectionLimit())) return least;
  auto fresh = Open();
  if (!fresh) return least;  // an open connection serves rather than none
  open.push_back(fresh);
  return fresh;
}

std::shared_ptr<X11RenderDisplay> X11RenderDisplay::Open() {
  Display* x = OpenWithRetry();
  if (!x) {
    QvLogWrite(QV_LOG_ERROR, "render: cannot open the X display");
    return nullptr;
  }
  Register(x, nullptr);
  // Grid cells go to the windows through shared memory where the server
  // takes it; without it, each is drawn with GL (see QvPreferOneRasterThread).
  const int shmCompletion = ProbeShm(x);
  if (shmCompletion == 0) QvPreferOneRasterThread();
  auto egl = QvInitEglDisplay(eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x, nullptr), "X11");
  if (!egl) {
    Register(nullptr, x);
    XCloseDisplay(x);
    return nullptr;
  }
  return std::shared_ptr<X11RenderDisplay>(new X11RenderDisplay(x, std::move(egl), shmCompletion));
}

int X11RenderDisplay::ProbeShm(Display* x) {
  int major = 0, firstEvent = 0, firstError = 0;
  if (!XQueryExtension(x, "MIT-SHM", &major, &firstEvent, &firstError) || !XShmQueryExtension(x)) return 0;
  g_shmMajorOpcode = major;
  // A server on another machine or in another IPC namespace refuses the
  // segment: try one.
  XShmSegmentInfo info{};
  info.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
  if (info.shmid < 0) return 0;
  info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
  info.readOnly = False;
  bool usable = false;
  if (info.shmaddr != reinterpret_cast<char*>(-1)) {
    const unsigned long errorsBefore = g_shmErrors.load();
    if (XShmAttach(x, &info)) {
      XSync(x, False);
      usable = g_shmErrors.load() == errorsBefore;
      XShmDetach(x, &info);
      XSync(x, False);
    }
    shmdt(info.shmaddr);
  }
  shmctl(info.shmid, IPC_RMID, nullptr);
  if (!usable) QvLogWrite(QV_LOG_INFO, "render: the X server takes no shared memory of this process");
  return usable ? XShmGetEventBase(x) + ShmCompletion : 0;
}

X11RenderDisplay::X11RenderDisplay(Display* x, std::shared_ptr<EglDisplayRef> egl, int shmCompletion)
    : m_x(x), m_egl(std::move(egl)), m_shmCompletion(shmCompletion) {}

X11RenderDisplay::~X11RenderDisplay() {
  // The EGL display goes first: it still talks to the server.
  m_egl.reset();
  // Closing reads what is still due from the server, errors of windows
  // gone included: they still find the connection registered.
  XCloseDisplay(m_x);
  Register(nullptr, m_x);
}

std::shared_ptr<X11WindowState> X11RenderDisplay::Watch(Window window, XWindowAttributes* attributes) {
  auto state = std::make_shared<X11WindowState>();
  {
    std::lock_guard<std::mutex> lock(m_eventMutex);
    m_windows[window] = state;
  }
  XSelectInput(m_x, window, StructureNotifyMask | ExposureMask);
  if (!XGetWindowAttributes(m_x, window, attributes)) {
    Unwatch(window);
    return nullptr;
  }
  state->width = attributes->width;
  state->height = attributes->height;
  return state;
}

void X11RenderDisplay::Unwatch(Window window) {
  {
    std::lock_guard<std::mutex> lock(m_eventMutex);
    m_windows.erase(window);
  }
  // A window destroyed meanwhile answers BadWindow, which is tolerated.
  XSelectInput(m_x, window, NoEventMask);
  XFlush(m_x);
}

void X11RenderDisplay::DispatchEvents() {
  std::lock_guard<std::mutex> lock(m_eventMutex);
  while (XEventsQueued(m_x, QueuedAfterReading) > 0) {
    XEvent event;
    XNextEvent(m_x, &event);
    // A completion names the drawable, not a window field of its own.
    const Window window = m_shmCompletion != 0 && event.type == m_shmCompletion
                              ? reinterpret_cast<XShmCompletionEvent&>(event).drawable
                              : event.xany.window;
    const auto it = m_windows.find(window);
    if (it == m_windows.end()) continue;
    const std::shared_ptr<X11WindowState> state = it->second.lock();
    if (!state) continue;
    switch (event.type) {
      case ConfigureNotify:
        state->width = event.xconfigure.width;
        state->height = event.xconfigure.height;
        break;
      case DestroyNotify:
        state->gone = true;
        break;
      case Expose:
      case MapNotify:
        ++state->exposures;
        break;
      default:
        if (m_shmCompletion != 0 && event.type == m_shmCompletion) ++state->shmCompletions;
        break;
    }
  }
}

void X11RenderDisplay::WaitForEvents(int timeoutMs) {
  pollfd fd{ConnectionNumber(m_x), POLLIN, 0};
  poll(&fd, 1, timeoutMs);
}

unsigned long QvX11RenderErrorCount() { return g_renderErrors.load(); }
