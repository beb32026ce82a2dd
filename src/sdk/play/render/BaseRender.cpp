/*
 * Keeps the renderer state that views read while drawing, and works out which part of a picture
 * goes to which part of a window. One mutex covers the settings and the text table, a second one
 * the uploaded pictures; a view takes the settings in one copy through GetViewState and reads
 * pixels while it holds LockPictures. Setters of things that show on screen also move a generation
 * counter, which a view compares with the value of its last draw to decide whether drawing again
 * is worthwhile.
 */
#include "sdk/play/render/BaseRender.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "sdk/play/render/QvPng.h"

namespace {

bool ValidOsdPosition(int position) { return position >= 0 && position < CBaseRender::kOsdCount; }

// Splits the difference between the window extent and the fitted extent so
// the fitted part is centred (an odd difference leaves it one unit larger).
void FitHeight(RECT& target, const RECT& window, int64_t fittedHeight) {
  // Window edges may span more than 32 bits when subtracted, hence the 64-bit arithmetic. A window
  // of 0 to 100 and a fitted height of 75 give a pad of 12, so the target runs from 12 to 88.
  const int64_t pad = ((int64_t)window.bottom - window.top - fittedHeight) / 2;
  target.top = (int32_t)(window.top + pad);
  target.bottom = (int32_t)(window.bottom - pad);
}

void FitWidth(RECT& target, const RECT& window, int64_t fittedWidth) {
  const int64_t pad = ((int64_t)window.right - window.left - fittedWidth) / 2;
  target.left = (int32_t)(window.left + pad);
  target.right = (int32_t)(window.right - pad);
}

// Fits a box of aspect num:den (width:height) into the window.
void FitAspect(RECT& target, const RECT& window, int64_t num, int64_t den) {
  const int64_t ww = (int64_t)window.right - window.left;
  const int64_t wh = (int64_t)window.bottom - window.top;
  // Without a usable aspect the target stays as the caller set it, and the divisions below never
  // see a zero.
  if (num <= 0 || den <= 0) return;
  // Compares the two aspects by cross-multiplication, without fractions. An 800x800 window at 16:9
  // has 12800 > 7200, so it is too tall: the height becomes 450 and the target runs from 175 to
  // 625. A 1600x800 window at 4:3 takes the other branch and becomes 1066 wide.
  if (wh * num > ww * den)
    FitHeight(target, window, ww * den / num);
  else
    FitWidth(target, window, wh * num / den);
}

}  // namespace

// Decoded pictures are released with free, so the pointer stored there has to come from the malloc
// family.
void CBaseRender::FreeDeleter::operator()(void* p) const { std::free(p); }

CBaseRender::CBaseRender(void* window, bool fishEyeView) : m_window(window), m_fishEyeView(fishEyeView) {}

CBaseRender::~CBaseRender() {
  for (int id = 0; id <= kMaxPictureId; ++id) CBaseRender::DeletePicture(id);
}

int CBaseRender::Update(const QVDecFrame*) { return -1; }
// Goes through the virtual Update, so a renderer that replaces just Update also redraws on
// Refresh.
int CBaseRender::Refresh(const QVDecFrame* picture) { return Update(picture); }
int CBaseRender::FishSetMode(int) { return -1; }
int CBaseRender::FishControl(QVFishControlRequest*) { return -1; }
int CBaseRender::SetColor(const qv_color*) { return -1; }
int CBaseRender::DrawLine(const qv_rect*, int) { return -1; }
int CBaseRender::DrawRect(const qv_rect*, int) { return -1; }
int CBaseRender::DrawSolidRect(const qv_rect*, int, float) { return -1; }
int CBaseRender::DrawHollowCircle(const qv_rect*, int) { return -1; }
int CBaseRender::DrawText(const char*, const qv_rect*) { return -1; }
int CBaseRender::DrawPicture(int, const qv_rect*, float) { return -1; }
bool CBaseRender::WindowInZoomStatus() { return false; }
std::shared_ptr<const QVPreparedPicture> CBaseRender::Prepare(const QVDecFrame&) { return nullptr; }

int CBaseRender::SetOsdString(int position, const QVOsdInfo& osd) {
  ++m_stateGeneration;
  if (!ValidOsdPosition(position)) return -1;
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_osd[position] = osd;
  m_osdUsed[position] = true;
  return 0;
}

int CBaseRender::RemoveOsdstring(int position) {
  ++m_stateGeneration;
  if (!ValidOsdPosition(position)) return -1;
  std::lock_guard<std::mutex> lock(m_stateMutex);
  // Clearing the flag leaves the text itself in the table, so readers have to check the flag
  // before they use a record.
  m_osdUsed[position] = false;
  return 0;
}

int CBaseRender::GetAllOsdstring(QVOsdInfo* records, bool* used) const {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  // Whole tables are copied: a non-null buffer needs room for kOsdCount entries.
  if (records) std::memcpy(records, m_osd, sizeof(m_osd));
  if (used) std::memcpy(used, m_osdUsed, sizeof(m_osdUsed));
  return 0;
}

int CBaseRender::RegisterDrawFun(qv_draw_fun fn, void* user, void* window) {
  if (window && window != m_window) return -1;
  ++m_stateGeneration;
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_drawFun = fn;
  // Without a function the user pointer is dropped too, so no stale pointer stays behind.
  m_drawFunUser = fn ? user : nullptr;
  return 0;
}

int CBaseRender::AdjustViewArea(int left, int right, int top, int bottom) {
  ++m_stateGeneration;
  std::lock_guard<std::mutex> lock(m_stateMutex);
  // The arguments come as left, right, top, bottom, while RECT holds left, top, right, bottom.
  m_viewArea = RECT{left, top, right, bottom};
  m_zoom = ((int64_t)right - left != m_picWidth) || ((int64_t)bottom - top != m_picHeight);
  // Counts calls, not differences; views compare the count with the one they last used to see that
  // the area was set again.
  ++m_viewAreaChangeCount;
  return 0;
}

int CBaseRender::RenderActualProportion(int mode) {
  ++m_stateGeneration;
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_proportionMode = mode;
  return 0;
}

void CBaseRender::GetPicRectAndBltRect(RECT& pic, RECT& target, const RECT& window) const {
  int w, h, mode;
  bool zoom;
  RECT area;
  {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    w = m_picWidth;
    h = m_picHeight;
    mode = m_proportionMode;
    zoom = m_zoom;
    area = m_viewArea;
  }
  pic = RECT{0, 0, w, h};
  int64_t vw = w, vh = h;
  if (zoom) {
    // An edge is taken over when it lies strictly inside the picture, otherwise the picture's
    // border stays. For a width of 1000, an area of 200 to 700 is kept, while -50 to 1200 becomes
    // 0 to 1000. Right and bottom are tested against the left and top just chosen, so the part
    // cannot turn inside out.
    if (area.left > 0 && area.left < w) pic.left = area.left;
    if (area.top > 0 && area.top < h) pic.top = area.top;
    if (area.right > pic.left && area.right < w) pic.right = area.right;
    if (area.bottom > pic.top && area.bottom < h) pic.bottom = area.bottom;
    vw = (int64_t)pic.right - pic.left;
    vh = (int64_t)pic.bottom - pic.top;
  }
  target = window;
  switch (mode) {
    case kQvProportion16x9:
      FitAspect(target, window, 16, 9);
      break;
    case kQvProportion4x3:
      FitAspect(target, window, 4, 3);
      break;
    case kQvProportionOwnAspect:
      FitAspect(target, window, vw, vh);
      break;
    default:
      break;
  }
}

void CBaseRender::SetBeforeRenderCallback(void* fn, void* user) {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_beforeRender = fn;
  m_beforeRenderUser = user;
}

void CBaseRender::SetSdkwrapperDrawCallback(qv_sdkwrapper_draw_fun fn, void* user) {
  ++m_stateGeneration;
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_wrapperDraw = fn;
  m_wrapperDrawUser = user;
}

void CBaseRender::SetZoomCallback(void* first, void* second) {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_zoomCallback[0] = first;
  m_zoomCallback[1] = second;
}

void CBaseRender::TakeOverFrom(CBaseRender& old) {
  ++m_stateGeneration;
  // Locking the same mutex twice below would be undefined behaviour.
  if (&old == this) return;
  {
    // Taking both mutexes in one step avoids a deadlock when two renderers lock each other's state
    // in opposite order. Picture size, view area and zoom callbacks are not carried over.
    std::scoped_lock lock(m_stateMutex, old.m_stateMutex);
    std::memcpy(m_osdUsed, old.m_osdUsed, sizeof(m_osdUsed));
    std::memcpy(m_osd, old.m_osd, sizeof(m_osd));
    m_drawFun = old.m_drawFun;
    m_drawFunUser = old.m_drawFunUser;
    m_beforeRender = old.m_beforeRender;
    m_beforeRenderUser = old.m_beforeRenderUser;
    m_proportionMode = old.m_proportionMode;
    m_wrapperDraw = old.m_wrapperDraw;
    m_wrapperDrawUser = old.m_wrapperDrawUser;
  }
  std::scoped_lock lock(m_pictureMutex, old.m_pictureMutex);
  // Ownership moves without copying pixels, and ids given out by the old renderer stay valid here.
  for (int id = 0; id <= kMaxPictureId; ++id) m_pictures[id] = std::move(old.m_pictures[id]);
}

void CBaseRender::GetPicSize(int* width, int* height) const {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  if (width) *width = m_picWidth;
  if (height) *height = m_picHeight;
}

// Leaves the generation alone: a view sets the size during its own draw, and a change there would
// make the next Refresh look outdated.
void CBaseRender::SetPicSize(int width, int height) {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_picWidth = width;
  m_picHeight = height;
}

CBaseRender::ViewState CBaseRender::GetViewState() const {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  ViewState s;
  s.picWidth = m_picWidth;
  s.picHeight = m_picHeight;
  s.zoom = m_zoom;
  s.viewAreaChangeCount = m_viewAreaChangeCount;
  s.viewArea = m_viewArea;
  s.proportionMode = m_proportionMode;
  s.wrapperDraw = m_wrapperDraw;
  s.wrapperDrawUser = m_wrapperDrawUser;
  s.drawFun = m_drawFun;
  s.drawFunUser = m_drawFunUser;
  return s;
}

int CBaseRender::UploadPictureFromMemory(const char* bytes, int length) {
  if (!bytes || length <= 0) return -1;
  ++m_stateGeneration;
  std::lock_guard<std::mutex> lock(m_pictureMutex);
  for (int id = 1; id <= kMaxPictureId; ++id) {
    PictureEntry& entry = m_pictures[id];
    // A stored PNG marks the id as taken, so the lowest free id is used and deleted ids come back
    // into use.
    if (entry.png) continue;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[(size_t)length]);
    if (!copy) return -1;
    std::memcpy(copy.get(), bytes, (size_t)length);
    // The id is handed out whatever the decoder returns; when it returns null, PictureLocked
    // answers null for that id.
    entry.decoded.reset(qv_png::read_from_memory(bytes, length, (int)sizeof(QVDecFrame)));
    entry.png = std::move(copy);
    entry.pngLength = length;
    return id;
  }
  return -1;
}

int CBaseRender::DeletePicture(int id) {
  if (id < 1 || id > kMaxPictureId) return 0;
  ++m_stateGeneration;
  std::lock_guard<std::mutex> lock(m_pictureMutex);
  m_pictures[id].png.reset();
  m_pictures[id].pngLength = 0;
  m_pictures[id].decoded.reset();
  return 0;
}

std::unique_lock<std::mutex> CBaseRender::LockPictures() const {
  return std::unique_lock<std::mutex>(m_pictureMutex);
}

const QVDecFrame* CBaseRender::PictureLocked(int id) const {
  if (id < 1 || id > kMaxPictureId) return nullptr;
  return m_pictures[id].decoded.get();
}

int CBaseRender::PictureBytesLocked(int id, const uint8_t** bytes) const {
  if (id < 1 || id > kMaxPictureId || !m_pictures[id].png) {
    if (bytes) *bytes = nullptr;
    return 0;
  }
  if (bytes) *bytes = m_pictures[id].png.get();
  return m_pictures[id].pngLength;
}
