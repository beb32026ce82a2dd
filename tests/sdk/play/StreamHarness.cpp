/*
 * Runs a play instance through the public QVPlay calls with recording renderers in place of real
 * ones. Frames go in through feed, pictures come out in the shared render log and message codes in
 * the code log, and the wait functions watch these or the instance's idle state. Under a manual
 * clock, time moves only when stepMs advances it.
 */
#include "StreamHarness.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "sdk/base/QvClock.h"
#include "sdk/play/RenderFactory.h"

namespace qvplaytest {

void* const StreamHarness::kView = reinterpret_cast<void*>(0x5A5A);

StreamHarness::StreamHarness(unsigned kind, bool withWindow, int appType)
    : m_log(std::make_shared<CRenderLog>(true, 0)) {
  QVPlayInitPlayLib(appType, 0, nullptr);
  // Installed before the instance exists and gets its window, so that its first renderer is
  // already a recording one.
  QvSetRenderFactory(&StreamHarness::Factory, this);
  m_handle = QVPlayCreatePlayInstance(kind);
  QVPlaySetCallbackMessageEx(m_handle, &StreamHarness::OnMessage, this);
  if (withWindow) QVPlaySetPlayWnd(m_handle, kView);
}

// The instance goes first, because while it lives it may still call the factory with this object
// as context. The logs are members and outlast this body.
StreamHarness::~StreamHarness() {
  QVPlayStopPlay(m_handle);
  QVPlayDestroyPlayInstance(m_handle);
  QvSetRenderFactory(nullptr, nullptr);
}

std::unique_ptr<CBaseRender> StreamHarness::Factory(void* view, int, bool fishEye, void* context) {
  auto* self = static_cast<StreamHarness*>(context);
  ++self->m_renderersMade;
  self->m_lastFishEye = fishEye;
  return std::make_unique<CRecordingRender>(view, fishEye, self->m_log);
}

void StreamHarness::OnMessage(unsigned code, void* user) { static_cast<StreamHarness*>(user)->m_codes.Add(code); }

int StreamHarness::feed(const qvtest::MediaFrame& frame) {
  const std::vector<uint8_t> bytes = frame.bytes();
  // The bytes live only until this call returns, so the instance must not keep the pointer.
  return QVPlayInputNetFrame(m_handle, bytes.data(), static_cast<int>(bytes.size()));
}

bool StreamHarness::feedAllThenEnd(const std::vector<qvtest::MediaFrame>& frames, uint32_t realTimeoutMs) {
  for (const auto& frame : frames) {
    if (feed(frame) == -1) {
      // The frame answered with -1 is not fed again, as it counts as taken. Codes from earlier
      // rounds stay in the log, so the wait asks for one more than are there now.
      const size_t lows = codeCount(QVPLAY_MSG_QUEUE_LOW);
      if (!waitForCode(QVPLAY_MSG_QUEUE_LOW, lows + 1, realTimeoutMs)) return false;
    }
  }
  endOfStream();
  return true;
}

bool StreamHarness::waitQuiescent(uint32_t realTimeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
  // Two idle looks in a row: a work item may post the next one just before
  // it ends.
  int idle = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    idle = play()->IsQuiescent() ? idle + 1 : 0;
    if (idle >= 2) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (idle < 2) return false;
  // A pending timer entry: the timer line must have taken it in and gone
  // back to sleep before the clock moves on, or it would look late.
  if (QvClockIsManual() && play()->PendingTimerDueMs() != 0) {
    // What is left of the same deadline, raised to at least 1 ms because it may have just run out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return QvClockWaitForSleepers(1, static_cast<uint32_t>(std::max<int64_t>(left.count(), 1)));
  }
  return true;
}

void StreamHarness::stepMs(uint64_t ms) const {
  // Single steps let each timer entry run at its own time; after one jump of 40 ms, an entry due
  // at 10 would run 30 ms late.
  for (uint64_t i = 0; i < ms; ++i) {
    QvClockAdvanceMs(1);
    waitQuiescent();
  }
}

std::vector<QVRenderedPicture> StreamHarness::distinctPictures() const {
  std::vector<QVRenderedPicture> out;
  for (const QVRenderedPicture& p : m_log->Pictures()) {
    // Compares with the last kept picture only, so A A B A becomes A B A.
    if (!out.empty() && out.back().md5 == p.md5) continue;
    out.push_back(p);
  }
  return out;
}

bool StreamHarness::waitForDistinct(size_t count, uint32_t realTimeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
  while (distinctPictures().size() < count) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // A repeated picture raises this count but not the distinct one, hence the recount. The 50 ms
    // limit brings the loop back to its deadline check.
    m_log->WaitForPictures(m_log->PictureCount() + 1, 50);
  }
  return true;
}

int indexOf(const std::vector<std::string>& md5s, const std::string& md5) {
  auto it = std::find(md5s.begin(), md5s.end(), md5);
  return it == md5s.end() ? -1 : static_cast<int>(it - md5s.begin());
}

}  // namespace qvplaytest
