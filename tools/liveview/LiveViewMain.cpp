// qv_liveview: plays the first channels of one device in a grid of windows.
//
//   qv_liveview [--host 127.0.0.1] [--port 34567] [--user admin] [--grid 2x2]
//               [--size 960x720] [--main] [--seconds N] [--probe] [--screenshot FILE]
//               [--fisheye MODE] [--at XxY] [--settle]
//
// The device password comes from the environment (QV_DEVICE_PASSWORD), so it
// never shows in a process list. --probe prints, after --seconds, the colour
// at the centre of every window ("probe <i> <r> <g> <b>"); --screenshot saves
// the whole window as a PNG file; --fisheye shows fisheye streams dewarped in
// that layout (0-40); --at places the window on the screen; --settle takes the
// screenshot only once the picture has stopped changing (on a loaded machine
// part of the window can still be undrawn after --seconds), at most 20 s
// later. Exit code 0 when every stream showed
// pictures, 1 otherwise, 2 on bad arguments.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LiveViewPng.h"
#include "LiveViewStreams.h"
#include "LiveViewWindows.h"
#include "sdk/net/QVNet.h"
#include "sdk/play/QVPlay.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

struct Options {
  LiveViewDevice device;
  int columns = 2, rows = 2;
  int widthPx = 960, heightPx = 720;
  int seconds = 0;  // 0: until the window is closed
  bool probe = false;
  std::string screenshot;
  int fishEyeMode = 41;  // plain
  int xPx = 0, yPx = 0;
  bool settle = false;
};

// Whether two grabs of one window show the same picture: a still picture
// differs only by coding noise, a morph moves whole regions.
bool SamePicture(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return false;
  size_t moved = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::abs(int(a[i]) - int(b[i])) > 24) ++moved;
  return moved * 200 < a.size();  // under 0.5% of the samples
}

bool ParsePair(const char* text, int& a, int& b) {
  return std::sscanf(text, "%dx%d", &a, &b) == 2 && a > 0 && b > 0 && a <= 8192 && b <= 8192;
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--host" && value) { o.device.host = value; ++i; }
    else if (arg == "--port" && value) { o.device.port = static_cast<uint32_t>(std::strtoul(value, nullptr, 10)); ++i; }
    else if (arg == "--user" && value) { o.device.user = value; ++i; }
    else if (arg == "--grid" && value) { if (!ParsePair(value, o.columns, o.rows) || o.columns * o.rows > 64) return false; ++i; }
    else if (arg == "--size" && value) { if (!ParsePair(value, o.widthPx, o.heightPx)) return false; ++i; }
    else if (arg == "--seconds" && value) { o.seconds = std::atoi(value); ++i; }
    else if (arg == "--main") o.device.streamType = 0;
    else if (arg == "--probe") o.probe = true;
    else if (arg == "--settle") o.settle = true;
    else if (arg == "--screenshot" && value) { o.screenshot = value; ++i; }
    else if (arg == "--at" && value) { if (!ParsePair(value, o.xPx, o.yPx)) return false; ++i; }
    else if (arg == "--fisheye" && value) { o.fishEyeMode = std::atoi(value); if (o.fishEyeMode < 0 || o.fishEyeMode > 41) return false; ++i; }
    else return false;
  }
  return o.device.port > 0 && o.device.port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
  XInitThreads();  // the player's render tasks talk to the display too
  Options options;
  if (!ParseArgs(argc, argv, options)) {
    std::fprintf(stderr, "usage: qv_liveview [--host H] [--port P] [--user U] [--grid CxR] [--size WxH] "
                         "[--main] [--seconds N] [--probe] [--screenshot FILE] [--fisheye MODE] [--at XxY] [--settle]\n");
    return 2;
  }
  const char* password = std::getenv("QV_DEVICE_PASSWORD");
  options.device.password = password ? password : "";
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  LiveViewWindows windows;
  if (!windows.Open(options.columns, options.rows, options.widthPx, options.heightPx, "QV live view", options.xPx,
                    options.yPx))
    return 1;
  QVNetInit();
  QVPlayInitPlayLib(4, 0, nullptr);

  int result = 0;
  {
    LiveViewStreams streams;
    std::vector<void*> handles;
    for (size_t i = 0; i < windows.Count(); ++i) handles.push_back(windows.Handle(i));
    if (!streams.Start(options.device, handles, 10000)) {
      result = 1;
    } else {
      streams.SetFishEyeMode(options.fishEyeMode);
      std::printf("playing %zu channels of %s:%u\n", handles.size(), options.device.host.c_str(),
                  options.device.port);
      std::fflush(stdout);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
      while (!g_stop && windows.Pump(50)) {
        if (options.seconds > 0 && std::chrono::steady_clock::now() >= until) break;
      }
      if (options.probe) {
        for (size_t i = 0; i < windows.Count(); ++i) {
          LiveViewRgb rgb;
          if (windows.ProbeCentre(i, rgb)) std::printf("probe %zu %u %u %u\n", i, rgb.r, rgb.g, rgb.b);
        }
      }
      if (!options.screenshot.empty()) {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        bool grabbed = windows.Grab(rgb, w, h);
        if (grabbed && options.settle) {
          const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          std::vector<uint8_t> next;
          while (!g_stop && std::chrono::steady_clock::now() < limit) {
            const auto wake = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            while (std::chrono::steady_clock::now() < wake && windows.Pump(50)) {
            }
            if (!windows.Grab(next, w, h)) { grabbed = false; break; }
            const bool same = SamePicture(rgb, next);
            rgb.swap(next);
            if (same) break;
          }
        }
        if (!grabbed || !LiveViewWritePng(options.screenshot, rgb, w, h)) {
          std::fprintf(stderr, "liveview: cannot write %s\n", options.screenshot.c_str());
          result = 1;
        }
      }
      std::printf("frames %llu\n", static_cast<unsigned long long>(streams.FramesIn()));
      std::fflush(stdout);
      if (streams.FramesIn() == 0) result = 1;
    }
  }
  QVPlayDeinitPlayLib();
  QVNetRelease();
  return result;
}
