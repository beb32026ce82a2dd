/*
 * Reduces each usable picture to a mean and a digest of 256 luma samples and files both under the
 * window's handle. The constructor registers a factory with the probe as its context, and each
 * renderer made there reports to record(). Renderers hold a bare pointer to the probe, so it must
 * outlive them; the destructor only takes the factory away.
 */
#include "localplayback/playback/PictureProbe.h"

#include <QElapsedTimer>
#include <memory>

#include "sdk/play/RenderFactory.h"
#include "sdk/play/render/BaseRender.h"

namespace lpptest {
namespace {

qint64 monotonicNs() {
  QElapsedTimer timer;
  timer.start();
  return timer.msecsSinceReference() * 1000000;
}

// Measures each picture on a 16 x 16 grid of its luma plane.
class ProbeRender : public CBaseRender {
 public:
  ProbeRender(void* window, bool fishEye, PictureProbe* probe)
      : CBaseRender(window, fishEye), m_window(quintptr(window)), m_probe(probe) {}
  int Update(const QVDecFrame* picture) override { return measure(picture); }
  int Refresh(const QVDecFrame* picture) override { return measure(picture); }
  int FishSetMode(int) override { return 0; }

 private:
  int measure(const QVDecFrame* picture) {
    // A missing or empty picture is accepted but not recorded, so the window's count stays as it
    // was.
    if (picture == nullptr || picture->pY == nullptr || picture->width <= 0 || picture->height <= 0) return 0;
    quint64 sum = 0;
    quint32 digest = 2166136261u;
    constexpr int kGrid = 16;
    for (int gy = 0; gy < kGrid; ++gy) {
      // Takes the middle of each grid cell: a height of 480 gives rows 15, 45 and so on to 465,
      // always inside the picture.
      const int y = (2 * gy + 1) * picture->height / (2 * kGrid);
      for (int gx = 0; gx < kGrid; ++gx) {
        const int x = (2 * gx + 1) * picture->width / (2 * kGrid);
        const uint8_t v = picture->pY[y * picture->yStride + x];
        sum += v;
        digest = (digest ^ v) * 16777619u;
      }
    }
    m_probe->record(m_window, int(sum / (kGrid * kGrid)), digest);
    return 0;
  }

  quintptr m_window;
  PictureProbe* m_probe;
};

std::unique_ptr<CBaseRender> makeProbeRender(void* view, int, bool fishEye, void* context) {
  return std::make_unique<ProbeRender>(view, fishEye, static_cast<PictureProbe*>(context));
}

}  // namespace

PictureProbe::PictureProbe() : m_startNs(monotonicNs()) { QvSetRenderFactory(&makeProbeRender, this); }

PictureProbe::~PictureProbe() { QvSetRenderFactory(nullptr, nullptr); }

qint64 PictureProbe::elapsedMs() const { return (monotonicNs() - m_startNs) / 1000000; }

void PictureProbe::record(quintptr window, int mean, quint32 digest) {
  QMutexLocker lock(&m_lock);
  WindowPictures& w = m_windows[window];
  // Runs with m_lock held, which works because elapsedMs() takes no lock and reads only the start
  // time.
  if (w.count == 0) w.firstAtMs = elapsedMs();
  ++w.count;
  w.lastMean = mean;
  w.brightest = qMax(w.brightest, mean);
  w.digests.insert(digest);
}

WindowPictures PictureProbe::of(quintptr window) const {
  QMutexLocker lock(&m_lock);
  // A window that got no picture yields the defaults: count 0 and firstAtMs -1.
  return m_windows.value(window);
}

}  // namespace lpptest
