// The window renderer drawing into native X11 windows (created here with
// plain Xlib, as the application's native child widgets are): pixels are read
// back from the X server, and a window destroyed while pictures keep coming
// is survived. Needs an X server (xvfb-run in CI).
// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include <functional>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "RenderTestUtil.h"
#include "sdk/play/render/CoreRenderView.h"
#include "sdk/play/render/QvPng.h"
#include "sdk/play/render/RenderPathChoice.h"
#include "sdk/play/render/WindowRenderers.h"
#include "sdk/play/render/X11WindowSurface.h"

namespace {

using rendertest::kBars;
using rendertest::OwnedPicture;
using rendertest::Rgb;

class X11WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { XInitThreads(); }

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    // Xvfb refuses a connection now and then when connections come fast.
    for (int attempt = 0; attempt < 5 && !m_display; ++attempt) {
      m_display = XOpenDisplay(nullptr);
      if (!m_display) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(nullptr, m_display) << "cannot open the X display";
    qv_png::load_dll(nullptr);
  }
  void TearDown() override {
    for (Window w : m_windows) XDestroyWindow(m_display, w);
    if (m_display) XCloseDisplay(m_display);
  }

  Window CreateWindow(int width, int height, int x = 0, int y = 0) {
    const int screen = DefaultScreen(m_display);
    Window w = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), x, y, width, height, 0,
                                   BlackPixel(m_display, screen), BlackPixel(m_display, screen));
    XMapWindow(m_display, w);
    XSync(m_display, False);
    m_windows.push_back(w);
    return w;
  }

  void Destroy(Window w) {
    XDestroyWindow(m_display, w);
    XSync(m_display, False);
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), w), m_windows.end());
  }

  // Pixel of a window as the X server holds it.
  Rgb PixelAt(Window w, int x, int y) {
    XImage* image = XGetImage(m_display, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {-1, -1, -1};
    const unsigned long p = XGetPixel(image, 0, 0);
    auto channel = [p](unsigned long mask) {
      int shift = 0;
      while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
      }
      return (int)(((p >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    const Rgb rgb{channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
    XDestroyImage(image);
    return rgb;
  }

  static bool Close(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }

  // The server receives the picture asynchronously: wait a little for it.
  // Like a live player, present the picture again now and then: on a loaded
  // server a single presentation can be lost (e.g. to a late expose).
  bool WaitForPixel(Window w, int x, int y, const Rgb& want, int tolerance, Rgb* last,
                    const std::function<void()>& present = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int polls = 0;
    do {
      *last = PixelAt(w, x, y);
      if (Close(*last, want, tolerance)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (present && ++polls % 20 == 0) present();
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  static void* Handle(Window w) { return reinterpret_cast<void*>((uintptr_t)w); }

  Display* m_display = nullptr;
  std::vector<Window> m_windows;
};

TEST_F(X11WindowTest, PictureReachesTheWindow) {
  const Window w = CreateWindow(320, 240);
  CAppleRender render(Handle(w));
  ASSERT_TRUE(render.HasView());
  EXPECT_EQ(Handle(w), render.GetWindow());
  OwnedPicture bars = rendertest::MakeBars(320, 240);
  ASSERT_EQ(0, render.Update(&bars.frame));
  for (int bar = 0; bar < 8; ++bar) {
    const int x = bar * 40 + 20;
    Rgb got{};
    EXPECT_TRUE(WaitForPixel(w, x, 120, rendertest::ShaderReference(kBars[bar]), 2, &got,
                             [&] { render.Update(&bars.frame); }))
        << "bar " << bar << ": got (" << got.r << ", " << got.g << ", " << got.b << ")";
  }
}

// A grid cell's window, a fraction of its picture: the picture is scaled on
// the processor and handed over through shared memory (Xvfb takes it);
// the same window drawn by the shader in between shows the same bars.
TEST_F(X11WindowTest, ACellMuchSmallerThanItsPictureIsHandedOverThroughSharedMemory) {
  const Window w = CreateWindow(240, 135);
  CAppleRender render(Handle(w));
  ASSERT_TRUE(render.HasView());
  auto* view = static_cast<CoreRenderView*>(render.View());
  const bool shm = XShmQueryExtension(m_display);
  OwnedPicture bars = rendertest::MakeBars(720, 576);
  for (const auto forced : {QVRenderPathChoice::Forced::kAutomatic, QVRenderPathChoice::Forced::kPlanes,
                            QVRenderPathChoice::Forced::kAutomatic}) {
    QVRenderPathChoice::Force(forced);
    ASSERT_EQ(0, render.Update(&bars.frame));
    const QVScalePath expected = forced == QVRenderPathChoice::Forced::kPlanes ? QVScalePath::kPlanes
                                 : shm                                         ? QVScalePath::kCpuPresent
                                                                               : QVScalePath::kScaledTexture;
    EXPECT_EQ((int)expected, (int)view->LastScalePath());
    for (int bar = 0; bar < 8; ++bar) {
      Rgb got{};
      EXPECT_TRUE(WaitForPixel(w, bar * 30 + 15, 67, rendertest::ShaderReference(kBars[bar]), 3, &got,
                               [&] { render.Update(&bars.frame); }))
          << "bar " << bar << " way " << (int)expected << ": got (" << got.r << ", " << got.g << ", " << got.b
          << ")";
    }
  }
  QVRenderPathChoice::Force(QVRenderPathChoice::Forced::kAutomatic);
  // What went through shared memory reads back as the window shows it.
  if (shm) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(view->ReadPixels(rgba, &width, &height));
    ASSERT_EQ(240, width);
    ASSERT_EQ(135, height);
    const Rgb window = PixelAt(w, 45, 100);
    const uint8_t* p = &rgba[((size_t)100 * width + 45) * 4];
    EXPECT_TRUE(Close(window, Rgb{p[0], p[1], p[2]}, 0));
  }
}

TEST_F(X11WindowTest, ResizedWindowIsFilledAgain) {
  const Window w = CreateWindow(160, 120);
  CAppleRender render(Handle(w));
  ASSERT_TRUE(render.HasView());
  OwnedPicture red = rendertest::MakeFlat(64, 64, kBars[5]);
  ASSERT_EQ(0, render.Update(&red.frame));
  XResizeWindow(m_display, w, 400, 300);
  XSync(m_display, False);
  ASSERT_EQ(0, render.Update(&red.frame));
  Rgb got{};
  EXPECT_TRUE(WaitForPixel(w, 395, 295, rendertest::ShaderReference(kBars[5]), 2, &got,
                           [&] { render.Update(&red.frame); }))
      << "got (" << got.r << ", " << got.g << ", " << got.b << ")";
}

// The window's events tell the view that what it drew was lost: a picture
// handed over again is drawn again after an exposure, and only then.
TEST_F(X11WindowTest, AnExposedWindowGetsThePictureHandedOverAgainDrawn) {
  const Window w = CreateWindow(160, 120);
  CAppleRender render(Handle(w));
  ASSERT_TRUE(render.HasView());
  auto* view = static_cast<CoreRenderView*>(render.View());
  OwnedPicture green = rendertest::MakeFlat(64, 64, kBars[4]);
  ASSERT_EQ(0, render.Update(&green.frame));
  ASSERT_EQ(0, render.Refresh(&green.frame));
  EXPECT_EQ(1u, view->DrawnCount());

  XClearArea(m_display, w, 0, 0, 0, 0, True);  // clears the window and exposes it
  XSync(m_display, False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (view->DrawnCount() < 2 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(0, render.Refresh(&green.frame));
    if (view->DrawnCount() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(2u, view->DrawnCount());
  Rgb got{};
  EXPECT_TRUE(WaitForPixel(w, 80, 60, rendertest::ShaderReference(kBars[4]), 2, &got))
      << "got (" << got.r << ", " << got.g << ", " << got.b << ")";
  ASSERT_EQ(0, render.Refresh(&green.frame));
  EXPECT_EQ(2u, view->DrawnCount());
}

// Views draw side by side, from threads of their own, through the player's
// render connections; each window shows its own picture.
TEST_F(X11WindowTest, ManyViewsDrawAtOnce) {
  constexpr int kViews = 12;
  std::vector<Window> windows;
  std::vector<std::unique_ptr<CAppleRender>> renders;
  std::vector<OwnedPicture> pictures;
  for (int i = 0; i < kViews; ++i) {
    windows.push_back(CreateWindow(64, 48, 70 * i, 0));  // side by side: none hides another
    renders.push_back(std::make_unique<CAppleRender>(Handle(windows.back())));
    ASSERT_TRUE(renders.back()->HasView()) << i;
    pictures.push_back(rendertest::MakeFlat(32, 32, kBars[i % 8]));
  }
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kViews; ++i)
    threads.emplace_back([&, i] {
      for (int n = 0; n < 10; ++n)
        if (renders[i]->Update(&pictures[i].frame) != 0) ++failures;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(0, failures.load());
  for (int i = 0; i < kViews; ++i) {
    Rgb got{};
    EXPECT_TRUE(WaitForPixel(windows[i], 32, 24, rendertest::ShaderReference(kBars[i % 8]), 2, &got,
                             [&] { renders[i]->Update(&pictures[i].frame); }))
        << "view " << i << ": got (" << got.r << ", " << got.g << ", " << got.b << ")";
  }
}

// The renderer of the other application types: the legacy view (legacy
// context, libyuv colours) and the fisheye view (core context) in windows.
TEST_F(X11WindowTest, OtherApplicationTypesDrawThroughTheLegacyAndFisheyeViews) {
  struct Case {
    bool fishEye;
    Rgb (*reference)(rendertest::Yuv);
    int tolerance;
  } cases[] = {{false, &rendertest::Bt601Reference, 3}, {true, &rendertest::ShaderReference, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fishEye ? "fisheye view" : "legacy view");
    const Window w = CreateWindow(320, 240);
    CSafariRender render(Handle(w), c.fishEye);
    ASSERT_TRUE(render.HasView());
    OwnedPicture bars = rendertest::MakeBars(320, 240);
    ASSERT_EQ(0, render.Update(&bars.frame));
    for (int bar : {0, 2, 5}) {
      Rgb got{};
      EXPECT_TRUE(WaitForPixel(w, bar * 40 + 20, 120, c.reference(kBars[bar]), c.tolerance, &got,
                               [&] { render.Update(&bars.frame); }))
          << "bar " << bar << ": got (" << got.r << ", " << got.g << ", " << got.b << ")";
    }
  }
}

TEST_F(X11WindowTest, MissingWindowGivesARendererWithoutView) {
  CAppleRender render(Handle(0x7ffffff0));  // no such window
  EXPECT_FALSE(render.HasView());
  OwnedPicture bars = rendertest::MakeBars(64, 64);
  EXPECT_EQ(-1, render.Update(&bars.frame));
  CAppleRender none(nullptr);
  EXPECT_FALSE(none.HasView());
}

TEST_F(X11WindowTest, DestroyedWindowIsSurvived) {
  const Window doomed = CreateWindow(200, 150);
  const Window other = CreateWindow(200, 150);
  CAppleRender doomedRender(Handle(doomed));
  CAppleRender otherRender(Handle(other));
  ASSERT_TRUE(doomedRender.HasView());
  ASSERT_TRUE(otherRender.HasView());
  OwnedPicture bars = rendertest::MakeBars(200, 150);

  // Pictures keep arriving on a render thread while the window's owner
  // destroys it.
  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  std::thread renderer([&] {
    while (!stop) {
      EXPECT_EQ(0, doomedRender.Update(&bars.frame));
      ++frames;
    }
  });
  while (frames < 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Destroy(doomed);
  const int atDestroy = frames;
  while (frames < atDestroy + 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  renderer.join();

  auto* view = static_cast<CoreRenderView*>(doomedRender.View());
  EXPECT_TRUE(view->DrawableLost());
  const uint64_t drawn = view->DrawnCount();
  EXPECT_EQ(0, doomedRender.Update(&bars.frame));
  EXPECT_EQ(drawn, view->DrawnCount());

  // The render connection is still healthy: another window still draws.
  OwnedPicture blue = rendertest::MakeFlat(200, 150, kBars[6]);
  ASSERT_EQ(0, otherRender.Update(&blue.frame));
  Rgb got{};
  EXPECT_TRUE(WaitForPixel(other, 100, 75, rendertest::ShaderReference(kBars[6]), 2, &got,
                           [&] { otherRender.Update(&blue.frame); }))
      << "got (" << got.r << ", " << got.g << ", " << got.b << ")";
}

TEST_F(X11WindowTest, RendererOutlivingItsWindowIsDestroyedCleanly) {
  const Window w = CreateWindow(100, 100);
  auto render = std::make_unique<CAppleRender>(Handle(w));
  OwnedPicture bars = rendertest::MakeBars(100, 100);
  ASSERT_EQ(0, render->Update(&bars.frame));
  Destroy(w);
  render.reset();  // surface and context of a vanished window
  const Window again = CreateWindow(100, 100);
  CAppleRender next(Handle(again));
  ASSERT_TRUE(next.HasView());
  EXPECT_EQ(0, next.Update(&bars.frame));
}

}  // namespace
