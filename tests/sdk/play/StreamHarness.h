// A stream play instance under test: its renderers record into one shared
// log (with picture digests), its message codes are collected, and under a
// manual clock it can be stepped until its work items are idle.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fixtures/MediaFixtures.h"
#include "sdk/play/NetStreamPlay.h"
#include "sdk/play/QVPlay.h"
#include "sdk/play/seams/RecordingRender.h"
#include "support/CodeLog.h"

namespace qvplaytest {

class StreamHarness {
 public:
  static void* const kView;  // a stand-in window handle

  explicit StreamHarness(unsigned kind, bool withWindow = true, int appType = 4);
  ~StreamHarness();
  StreamHarness(const StreamHarness&) = delete;
  StreamHarness& operator=(const StreamHarness&) = delete;

  void* handle() const { return m_handle; }
  CNetStreamPlay* play() const { return static_cast<CNetStreamPlay*>(m_handle); }
  CRenderLog& log() const { return *m_log; }

  int feed(const qvtest::MediaFrame& frame);
  // Feeds every frame; when the instance answers -1 (queue high) it waits for
  // code 1 before going on, as remote playback does. Then an end marker.
  bool feedAllThenEnd(const std::vector<qvtest::MediaFrame>& frames, uint32_t realTimeoutMs = 20000);
  int endOfStream() { return QVPlayInputNetFrame(m_handle, nullptr, 0); }

  std::vector<unsigned> codes() const { return m_codes.Codes(); }
  size_t codeCount(unsigned code) const { return m_codes.Count(code); }
  bool waitForCode(unsigned code, size_t count, uint32_t realTimeoutMs) const {
    return m_codes.WaitForCodeCount(code, count, realTimeoutMs);
  }

  // Waits (real time) until no decode or render work item is posted or running.
  bool waitQuiescent(uint32_t realTimeoutMs = 5000) const;
  // Advances the manual clock one millisecond at a time, letting the
  // instance go idle after each step.
  void stepMs(uint64_t ms) const;

  // The pictures shown, with each run of the same picture shown again
  // (re-renders of the current picture) folded into its first showing.
  std::vector<QVRenderedPicture> distinctPictures() const;
  bool waitForDistinct(size_t count, uint32_t realTimeoutMs) const;
  int renderersMade() const { return m_renderersMade.load(); }
  bool lastRendererFishEye() const { return m_lastFishEye.load(); }

 private:
  static std::unique_ptr<CBaseRender> Factory(void* view, int kind, bool fishEye, void* context);
  static void OnMessage(unsigned code, void* user);

  void* m_handle = nullptr;
  std::shared_ptr<CRenderLog> m_log;
  qvtest::CodeLog m_codes;
  std::atomic<int> m_renderersMade{0};
  std::atomic<bool> m_lastFishEye{false};
};

// Index of a digest in a reference list, -1 when absent.
int indexOf(const std::vector<std::string>& md5s, const std::string& md5);

}  // namespace qvplaytest
