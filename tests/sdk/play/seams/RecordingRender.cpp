/*
 * Stands in for a drawing renderer: pictures, fisheye modes and draw calls go into a log that
 * tests read or wait on from another thread. The pipeline's Update describes the picture, sleeps
 * for the simulated drawing time, then appends the entry and wakes waiters. One mutex guards the
 * lists, counters and hold flags, while the delay and prepare size are atomics read without it. A
 * test can also stop one Prepare call midway: it arms the hold, waits until a thread is held, then
 * releases it.
 */
#include "sdk/play/seams/RecordingRender.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "sdk/base/QvClock.h"
#include "sdk/play/render/PreparedPicture.h"
#include "support/PictureMd5.h"

CRenderLog::CRenderLog(bool digests, size_t keepEntries) : m_digests(digests), m_keep(keepEntries) {}

void CRenderLog::AddPicture(const QVRenderedPicture& picture) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictures.push_back(picture);
    // Only the stored entries are bounded; the count keeps growing. With a keep of 3, five
    // pictures leave the last three stored and a count of 5.
    if (m_keep != 0 && m_pictures.size() > m_keep) m_pictures.pop_front();
    ++m_count;
  }
  m_cond.notify_all();
}

void CRenderLog::AddFishMode(int mode) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_fishModes.push_back(mode);
}

void CRenderLog::AddDrawCall() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_drawCalls;
}

uint64_t CRenderLog::PictureCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_count;
}

std::vector<QVRenderedPicture> CRenderLog::Pictures() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::vector<QVRenderedPicture>(m_pictures.begin(), m_pictures.end());
}

std::vector<int> CRenderLog::FishModes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_fishModes;
}

uint64_t CRenderLog::DrawCalls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_drawCalls;
}

// Compares the running total, not the stored entries, so a small keep limit can't stall it.
// Returns false if the timeout passes first.
bool CRenderLog::WaitForPictures(uint64_t count, uint32_t realTimeoutMs) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_cond.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                         [&] { return m_count >= count; });
}

void CRenderLog::HoldNextPrepare() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_holdNextPrepare = true;
}

bool CRenderLog::WaitPrepareHeld(uint32_t realTimeoutMs) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_cond.wait_for(lock, std::chrono::milliseconds(realTimeoutMs), [&] { return m_prepareHeld; });
}

// Clears a hold that no Prepare has reached yet as well, so a later Prepare passes straight
// through.
void CRenderLog::ReleasePrepare() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holdNextPrepare = false;
    m_prepareHeld = false;
  }
  m_cond.notify_all();
}

void CRenderLog::PassPrepare() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_holdNextPrepare) return;
  // Disarmed before blocking, so one HoldNextPrepare stops a single Prepare and others pass
  // meanwhile.
  m_holdNextPrepare = false;
  m_prepareHeld = true;
  m_cond.notify_all();
  // The wait gives up the mutex, so the log stays usable while this thread is held.
  m_cond.wait(lock, [&] { return !m_prepareHeld; });
}

CRecordingRender::CRecordingRender(void* window, bool fishEye, std::shared_ptr<CRenderLog> log)
    : CBaseRender(window, fishEye), m_log(std::move(log)) {}

CRecordingRender::~CRecordingRender() = default;

int CRecordingRender::Update(const QVDecFrame* picture) {
  if (picture == nullptr) return -1;
  SetPicSize(picture->width, picture->height);
  QVRenderedPicture entry{QvClockNowUs(), picture->width, picture->height, picture->channel,
                          picture->ownPicture != 0, std::string(), std::this_thread::get_id()};
  if (m_log->TakesDigests()) entry.md5 = qvtest::PictureMd5(*picture);
  const int size = m_log->PrepareSize();
  entry.offered = OfferedPrepared() != nullptr;
  // The size packs width above height: 1280x720 is stored as 83886800, whose upper half gives 1280
  // and lower 16 bits 720.
  entry.prepared = entry.offered && OfferedPrepared()->Fits(*picture, size >> 16, size & 0xffff);
  const std::chrono::microseconds delay = m_log->UpdateDelay();
  if (delay.count() > 0) std::this_thread::sleep_for(delay);
  // Logged after the delay, so a waiter wakes once the simulated drawing is over, although the
  // entry's clock was read before it.
  m_log->AddPicture(entry);
  // As the core-profile view does: the wrapper draws over each picture, or,
  // when it announces its changes, over the picture after a change.
  const ViewState state = GetViewState();
  if (state.wrapperDraw && HostDrawingWanted()) {
    state.wrapperDraw(nullptr, state.wrapperDrawUser);
    NoteHostDrawingRan();
  }
  return 0;
}

std::shared_ptr<const QVPreparedPicture> CRecordingRender::Prepare(const QVDecFrame& picture) {
  m_log->PassPrepare();
  // Read after the hold, so a size set while this thread was held applies to this picture.
  const int size = m_log->PrepareSize();
  return size != 0 ? QVPreparedPicture::Make(picture, size >> 16, size & 0xffff) : nullptr;
}

int CRecordingRender::Refresh(const QVDecFrame* picture) {
  // As the core-profile view does: the picture shown last stays on screen
  // and is not drawn again, unless the host draws over each picture (or a
  // change of its drawing is pending).
  const ViewState state = GetViewState();
  const bool hostDraws = (state.wrapperDraw != nullptr && HostDrawingWanted()) || state.drawFun != nullptr;
  // Returns without logging, so a refresh adds no entry unless the host draws.
  if (!hostDraws) return picture != nullptr ? 0 : -1;
  return Update(picture);
}

int CRecordingRender::FishSetMode(int mode) {
  m_log->AddFishMode(mode);
  return 0;
}

int CRecordingRender::FishControl(QVFishControlRequest*) { return 0; }

// Setting a colour counts like the drawing calls below: one SetColor and one DrawLine make 2.
int CRecordingRender::SetColor(const qv_color*) {
  m_log->AddDrawCall();
  return 0;
}
int CRecordingRender::DrawLine(const qv_rect*, int) {
  m_log->AddDrawCall();
  return 0;
}
int CRecordingRender::DrawRect(const qv_rect*, int) {
  m_log->AddDrawCall();
  return 0;
}
int CRecordingRender::DrawSolidRect(const qv_rect*, int, float) {
  m_log->AddDrawCall();
  return 0;
}
int CRecordingRender::DrawHollowCircle(const qv_rect*, int) {
  m_log->AddDrawCall();
  return 0;
}
int CRecordingRender::DrawText(const char*, const qv_rect*) {
  m_log->AddDrawCall();
  return 0;
}
int CRecordingRender::DrawPicture(int, const qv_rect*, float) {
  m_log->AddDrawCall();
  return 0;
}
