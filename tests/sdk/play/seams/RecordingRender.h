// A renderer that records what it was given instead of drawing it: installed
// through the render factory, it is the seam through which tests and
// benchmarks observe the pipeline.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/play/render/BaseRender.h"

struct QVRenderedPicture {
  uint64_t clockUs;  // QvClockNowUs() when the picture was handed over
  int width;
  int height;
  uint8_t channel;
  bool ownPicture;  // a black or still picture of the player itself
  std::string md5;  // packed I420 digest, when the log takes digests
  std::thread::id thread;  // the thread that handed the picture over
  bool offered = false;    // a copy scaled ahead came with it (SetPrepareSize)
  bool prepared = false;   // and that copy was the picture's own, at the size asked
};

// What one or more recording renderers were given. Shared, so that entries
// outlive a renderer that its instance replaced.
class CRenderLog {
 public:
  // keepEntries: how many of the latest pictures are kept (0: all).
  CRenderLog(bool digests, size_t keepEntries);

  void AddPicture(const QVRenderedPicture& picture);
  void AddFishMode(int mode);
  void AddDrawCall();

  uint64_t PictureCount() const;
  std::vector<QVRenderedPicture> Pictures() const;
  std::vector<int> FishModes() const;
  uint64_t DrawCalls() const;
  bool TakesDigests() const { return m_digests; }
  // Waits in real time until at least `count` pictures arrived.
  bool WaitForPictures(uint64_t count, uint32_t realTimeoutMs) const;
  // Makes every picture handed over take this long (real time), as a slow
  // drawing renderer does.
  void SetUpdateDelay(std::chrono::microseconds delay) { m_updateDelayUs = delay.count(); }
  // Makes the renderers scale each decoded picture ahead to this size, as a
  // view drawn on the processor does (CBaseRender::Prepare); 0 makes none.
  void SetPrepareSize(int width, int height) { m_prepareSize = width << 16 | height; }
  int PrepareSize() const { return m_prepareSize.load(); }
  std::chrono::microseconds UpdateDelay() const { return std::chrono::microseconds(m_updateDelayUs.load()); }
  // Holds the next Prepare (the decoding thread, with the frame it decodes
  // in hand) until ReleasePrepare; WaitPrepareHeld waits in real time until
  // it is held. Called by the renderers' Prepare: PassPrepare.
  void HoldNextPrepare();
  bool WaitPrepareHeld(uint32_t realTimeoutMs) const;
  void ReleasePrepare();
  void PassPrepare();

 private:
  const bool m_digests;
  const size_t m_keep;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_cond;
  std::deque<QVRenderedPicture> m_pictures;
  uint64_t m_count = 0;
  std::vector<int> m_fishModes;
  uint64_t m_drawCalls = 0;
  std::atomic<int64_t> m_updateDelayUs{0};
  std::atomic<int> m_prepareSize{0};
  bool m_holdNextPrepare = false;
  bool m_prepareHeld = false;
};

class CRecordingRender : public CBaseRender {
 public:
  CRecordingRender(void* window, bool fishEye, std::shared_ptr<CRenderLog> log);
  ~CRecordingRender() override;

  int Update(const QVDecFrame* picture) override;
  int Refresh(const QVDecFrame* picture) override;
  int FishSetMode(int mode) override;
  int FishControl(QVFishControlRequest* request) override;
  int SetColor(const qv_color* color) override;
  int DrawLine(const qv_rect* lines, int count) override;
  int DrawRect(const qv_rect* rects, int count) override;
  int DrawSolidRect(const qv_rect* rects, int count, float alpha) override;
  int DrawHollowCircle(const qv_rect* rects, int count) override;
  int DrawText(const char* text, const qv_rect* rect) override;
  int DrawPicture(int id, const qv_rect* rect, float alpha) override;
  std::shared_ptr<const QVPreparedPicture> Prepare(const QVDecFrame& picture) override;

  const std::shared_ptr<CRenderLog>& Log() const { return m_log; }

 private:
  std::shared_ptr<CRenderLog> m_log;
};
