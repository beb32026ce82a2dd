/*
 * Gives each player window a renderer that reports the pictures passed to its Update.
 * BenchRenderFactory picks the kind, and all renderers made from one context share its
 * PresentationStamper, which turns the window back into a stream index and hands counter and time
 * to LiveStamps. CPU time is booked separately for drawing, preparing and stamping.
 */
#include "StampingRender.h"

#include <time.h>

#include "devsim/DevSimPicture.h"
#include "sdk/play/render/WindowRenderers.h"

// Only the difference of two readings on the same thread is meaningful; 2 s and 5 ns give
// 2000000005.
uint64_t ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

void PresentationStamper::Stamp(void* window, const QVDecFrame* picture) {
  // Taken before the counter is read from the pixels, so that this work does not lengthen the
  // measured latency.
  const uint64_t now = BenchNowNs();
  const uint64_t cpuBefore = ThreadCpuNs();
  const auto it = m_streamOfWindow.find(window);
  if (it != m_streamOfWindow.end() && picture != nullptr) {
    // Stays -1 when the planes are not read; the presentation is reported all the same.
    int counter = -1;
    if (picture->pV != nullptr && picture->ownPicture == 0) {
      devsim::PicturePlanes planes;
      planes.y = picture->pY;
      planes.u = picture->pU;
      planes.v = picture->pV;
      planes.yStride = picture->yStride;
      planes.uStride = planes.vStride = picture->uvStride;
      planes.width = picture->width;
      planes.height = picture->height;
      counter = devsim::ReadChannelCounter(planes);
    }
    m_stamps.OnPresented(it->second, counter, now);
  }
  m_overheadNs += ThreadCpuNs() - cpuBefore;
}

namespace {

class NoopStampingRender : public CBaseRender {
 public:
  NoopStampingRender(void* window, PresentationStamper& stamper) : CBaseRender(window, false), m_stamper(stamper) {}
  int Update(const QVDecFrame* picture) override {
    if (picture != nullptr) SetPicSize(picture->width, picture->height);
    m_stamper.Stamp(GetWindow(), picture);
    return 0;
  }
  // Nothing drawn, so nothing lost: a picture handed over again stays as it is.
  int Refresh(const QVDecFrame*) override { return 0; }

 private:
  PresentationStamper& m_stamper;
};

class DrawingStampingRender : public CAppleRender {
 public:
  DrawingStampingRender(void* window, PresentationStamper& stamper) : CAppleRender(window), m_stamper(stamper) {}
  int Update(const QVDecFrame* picture) override {
    const uint64_t cpuBefore = ThreadCpuNs();
    const int result = CAppleRender::Update(picture);
    m_stamper.AddRenderCpu(ThreadCpuNs() - cpuBefore);
    // Stamped after the drawing, so its wall time counts as latency, while the stamping stays out
    // of the render CPU time.
    m_stamper.Stamp(GetWindow(), picture);
    return result;
  }
  std::shared_ptr<const QVPreparedPicture> Prepare(const QVDecFrame& picture) override {
    const uint64_t cpuBefore = ThreadCpuNs();
    std::shared_ptr<const QVPreparedPicture> prepared = CAppleRender::Prepare(picture);
    // A null result adds its time but no copy.
    m_stamper.AddPrepareCpu(ThreadCpuNs() - cpuBefore, prepared != nullptr);
    return prepared;
  }

 private:
  PresentationStamper& m_stamper;
};

}  // namespace

// The renderers keep a reference to the context's stamper, which must outlive them.
std::unique_ptr<CBaseRender> BenchRenderFactory(void* view, int /*rendererKind*/, bool /*fishEye*/, void* context) {
  auto* c = static_cast<BenchRenderContext*>(context);
  if (c->kind == BenchRenderer::kNoop) return std::make_unique<NoopStampingRender>(view, *c->stamper);
  return std::make_unique<DrawingStampingRender>(view, *c->stamper);
}
