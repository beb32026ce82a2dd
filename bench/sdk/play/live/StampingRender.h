// Renderers of the live-path benchmark, installed through the player's render
// factory: each stamps the pictures it is handed once it is done with them.
// "draw" is the window renderer of application type 4 (the picture is on its
// way to the screen when Update returns: drawn, swapped, flushed); "noop"
// draws nothing, so that the figures show the pipeline alone.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "LiveStamps.h"
#include "sdk/play/render/BaseRender.h"

enum class BenchRenderer { kDraw, kNoop };

class PresentationStamper {
 public:
  PresentationStamper(LiveStamps& stamps, std::map<void*, size_t> streamOfWindow)
      : m_stamps(stamps), m_streamOfWindow(std::move(streamOfWindow)) {}

  // Reads the picture's counter and stamps it for the window's stream.
  void Stamp(void* window, const QVDecFrame* picture);
  // CPU time the stamping took (it is the benchmark's, not the player's).
  uint64_t OverheadNs() const { return m_overheadNs.load(); }
  // CPU time of the drawing renderer's Update on the calling thread (the
  // rasteriser's own threads not included), and the calls it counts.
  void AddRenderCpu(uint64_t ns) {
    m_renderNs += ns;
    ++m_renders;
  }
  uint64_t RenderNs() const { return m_renderNs.load(); }
  uint64_t Renders() const { return m_renders.load(); }
  // CPU time of the drawing renderer's Prepare (the picture scaled on the
  // decoding thread), and the copies it made.
  void AddPrepareCpu(uint64_t ns, bool made) {
    m_prepareNs += ns;
    if (made) ++m_prepared;
  }
  uint64_t PrepareNs() const { return m_prepareNs.load(); }
  uint64_t Prepared() const { return m_prepared.load(); }

 private:
  LiveStamps& m_stamps;
  const std::map<void*, size_t> m_streamOfWindow;
  std::atomic<uint64_t> m_overheadNs{0};
  std::atomic<uint64_t> m_renderNs{0};
  std::atomic<uint64_t> m_renders{0};
  std::atomic<uint64_t> m_prepareNs{0};
  std::atomic<uint64_t> m_prepared{0};
};

struct BenchRenderContext {
  BenchRenderer kind;
  PresentationStamper* stamper;
};

// The render factory (context: a BenchRenderContext).
std::unique_ptr<CBaseRender> BenchRenderFactory(void* view, int rendererKind, bool fishEye, void* context);

// CPU time of the calling thread.
uint64_t ThreadCpuNs();
