// CBaseRender: the part of every player renderer that does not depend on the
// drawing technique (window handle, picture size, on-screen texts, uploaded
// overlay pictures, callbacks, zoomed view area, proportion mode and the
// rectangle arithmetic). Concrete renderers are in WindowRenderers.h.
//
// What a play instance (its output stage) calls:
//  - under its render mutex: Update (render task, one decoded picture),
//    FishSetMode, FishControl, AdjustViewArea, SetOsdString, RemoveOsdstring,
//    GetAllOsdstring, RegisterDrawFun, RenderActualProportion,
//    UploadPictureFromMemory, DeletePicture, GetPicSize, the Set*Callback
//    setters, TakeOverFrom (when it replaces a renderer for the same window)
//    and the destructor;
//  - without it (the wrapper calls them from its draw callback, which runs
//    inside Update): SetColor, DrawLine, DrawRect, DrawSolidRect,
//    DrawHollowCircle, DrawText, DrawPicture.
// Snapshots: CBaseRender::SaveImageWithoutLock / QvSaveDecodedPicture
// (SaveImage.h). Every int result is 0 for success and -1 for failure unless
// the function says otherwise. All members are safe to call from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "sdk/base/QVFrameHead.h"
#include "sdk/play/QVPlay.h"  // qv_color, qv_rect

// One on-screen text of the C interface (natural alignment, 180 bytes).
struct QVOsdInfo {
  char fontName[24];  // NUL-terminated font family
  int32_t fontSize;   // points
  int32_t reserved;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t padding;
  int32_t left;  // text box in view points
  int32_t top;
  int32_t right;
  int32_t bottom;
  char text[128];  // UTF-8, NUL-terminated
};
static_assert(sizeof(QVOsdInfo) == 180, "osd record is 180 bytes");
static_assert(offsetof(QVOsdInfo, fontSize) == 24);
static_assert(offsetof(QVOsdInfo, reserved) == 28);
static_assert(offsetof(QVOsdInfo, red) == 32);
static_assert(offsetof(QVOsdInfo, blue) == 34);
static_assert(offsetof(QVOsdInfo, left) == 36);
static_assert(offsetof(QVOsdInfo, bottom) == 48);
static_assert(offsetof(QVOsdInfo, text) == 52);

// Picture and window rectangles of the rectangle arithmetic.
struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Fisheye control request; defined by the fisheye interface.
struct QVFishControlRequest;
struct QVCaptureParam;  // SaveImage.h
class QVPreparedPicture;  // PreparedPicture.h

// Fisheye combination value that means "correction off".
constexpr int kQvFishEyeModeOff = 41;

// Proportion modes of RenderActualProportion; other values behave like stretch.
enum QVProportionMode : int {
  kQvProportionStretch = 0,
  kQvProportionOwnAspect = 1,
  kQvProportion4x3 = 2,
  kQvProportion16x9 = 3,
};

// Draw function of RegisterDrawFun (called by the legacy view).
typedef void (*qv_draw_fun)(void* context, unsigned width, unsigned height, void* user,
                            unsigned x, unsigned y);
// The device SDK wrapper's per-picture draw callback; the core-profile view
// calls it as (nullptr, user) after drawing each picture, with its context
// current, so the callback may call the drawing operations.
typedef void (*qv_sdkwrapper_draw_fun)(void* context, void* user);

class CBaseRender {
 public:
  static constexpr int kOsdCount = 36;
  static constexpr int kMaxPictureId = 16;  // ids 1..16

  // window: the native window handle (an X11 window id cast to a pointer);
  // not owned. fishEyeView: host the fisheye view (CSafariRender).
  CBaseRender(void* window, bool fishEyeView);
  virtual ~CBaseRender();
  CBaseRender(const CBaseRender&) = delete;
  CBaseRender& operator=(const CBaseRender&) = delete;

  // --- operations the renderers replace; the base answers -1 -------------
  virtual int Update(const QVDecFrame* picture);
  // The picture shown last, handed over again (the play instance looked at
  // it again without a new one): a renderer that can tell that the picture
  // is still on screen as it was drawn leaves it there. This base draws it
  // again through Update.
  virtual int Refresh(const QVDecFrame* picture);
  virtual int FishSetMode(int mode);  // qvFISHEYE_COMB_TYPE_E
  virtual int FishControl(QVFishControlRequest* request);
  virtual int SetColor(const qv_color* color);
  virtual int DrawLine(const qv_rect* lines, int count);
  virtual int DrawRect(const qv_rect* rects, int count);
  virtual int DrawSolidRect(const qv_rect* rects, int count, float alpha);
  virtual int DrawHollowCircle(const qv_rect* rects, int count);
  virtual int DrawText(const char* text, const qv_rect* rect);
  // Keeps a copy of a PNG; returns its picture id 1..16, or -1 when all ids
  // are taken or the length is not positive.
  virtual int UploadPictureFromMemory(const char* bytes, int length);
  // Frees a picture; ids outside 1..16 are ignored. Always 0.
  virtual int DeletePicture(int id);
  virtual int DrawPicture(int id, const qv_rect* rect, float alpha);
  virtual bool WindowInZoomStatus();
  // A scaled copy of a picture made ahead of its turn, on the thread that
  // decoded it (PreparedPicture.h); null when the view would not use one.
  // Called without the render mutex; the base answers null.
  virtual std::shared_ptr<const QVPreparedPicture> Prepare(const QVDecFrame& picture);

  // The prepared copy of the picture that the next Update or Refresh gets
  // (the play instance sets it around the call, under its render mutex).
  void OfferPrepared(const QVPreparedPicture* prepared) { m_offeredPrepared = prepared; }
  const QVPreparedPicture* OfferedPrepared() const { return m_offeredPrepared; }

  // --- state kept by the base ----------------------------------------------
  int SetOsdString(int position, const QVOsdInfo& osd);  // -1 outside 0..35
  int RemoveOsdstring(int position);                        // record stays
  int GetAllOsdstring(QVOsdInfo* records, bool* used) const;  // 36 each
  // -1 when window is non-null and not this renderer's window.
  int RegisterDrawFun(qv_draw_fun fn, void* user, void* window);
  // View area in picture pixels (note the argument order).
  int AdjustViewArea(int left, int right, int top, int bottom);
  int RenderActualProportion(int mode);
  // Picture part to show (pic) and window part to fill (target) for the
  // window rectangle; needs a picture size above 0.
  void GetPicRectAndBltRect(RECT& pic, RECT& target, const RECT& window) const;

  void SetBeforeRenderCallback(void* fn, void* user);  // kept, never called
  void SetSdkwrapperDrawCallback(qv_sdkwrapper_draw_fun fn, void* user);
  void SetZoomCallback(void* first, void* second);  // kept, never called

  // How the views run the wrapper's draw callback over the next pictures:
  // with every picture (the default), or, for a host that announces the
  // changes of what it draws, only when a change is pending (changed), the
  // views drawing the operations it made last over the pictures in between.
  // Set by the play instance under its render mutex before Update/Refresh.
  void SetHostDrawingMode(bool onChange, bool changed) {
    m_hostDrawsOnChange = onChange;
    m_hostDrawingChanged = changed;
  }
  // Whether the view must call the host for this picture.
  bool HostDrawingWanted() const { return !m_hostDrawsOnChange || m_hostDrawingChanged; }
  // The view called the host (the pending change is drawn).
  void NoteHostDrawingRan() { m_hostDrawingRan = true; }
  bool TakeHostDrawingRan() { return std::exchange(m_hostDrawingRan, false); }

  // Takes over the OSD table, draw function, proportion mode, before-render
  // and wrapper draw callbacks and the whole picture table of a renderer for
  // the same window; old's picture table is left empty.
  void TakeOverFrom(CBaseRender& old);

  void* GetWindow() const { return m_window; }
  bool IsFishEyeView() const { return m_fishEyeView; }
  void GetPicSize(int* width, int* height) const;
  void SetPicSize(int width, int height);

  // Everything a view needs per picture, read in one go.
  struct ViewState {
    int picWidth = 0;
    int picHeight = 0;
    bool zoom = false;
    int viewAreaChangeCount = 0;
    RECT viewArea{0, 0, 0, 0};
    int proportionMode = kQvProportionStretch;
    qv_sdkwrapper_draw_fun wrapperDraw = nullptr;
    void* wrapperDrawUser = nullptr;
    qv_draw_fun drawFun = nullptr;
    void* drawFunUser = nullptr;
  };
  ViewState GetViewState() const;
  // Changes with every change of what the views draw besides the picture
  // (texts, draw functions and callbacks, view area, proportion, pictures).
  uint64_t StateGeneration() const { return m_stateGeneration.load(); }

  // Decoded overlay pictures for the views. Hold the lock while reading the
  // pixels of PictureLocked; it keeps DeletePicture from freeing them.
  std::unique_lock<std::mutex> LockPictures() const;
  // Decoded picture of an id (RGBA rows, yStride bytes apart; channel byte 1
  // when the PNG carried transparency), or null. Needs LockPictures.
  const QVDecFrame* PictureLocked(int id) const;
  // Copy of the uploaded bytes of an id (for tests and handover checks).
  int PictureBytesLocked(int id, const uint8_t** bytes) const;

  // Snapshot writer shared by all renderers; see SaveImage.h.
  static bool SaveImageWithoutLock(const QVDecFrame* picture,
                                   const QVCaptureParam& param,
                                   const unsigned char* rgb);

 private:
  struct FreeDeleter {
    void operator()(void* p) const;
  };
  struct PictureEntry {
    std::unique_ptr<uint8_t[]> png;
    int pngLength = 0;
    std::unique_ptr<QVDecFrame, FreeDeleter> decoded;
  };

  void* const m_window;
  const bool m_fishEyeView;

  std::atomic<uint64_t> m_stateGeneration{0};
  mutable std::mutex m_stateMutex;  // everything below up to m_pictureMutex
  int m_picWidth = 0;
  int m_picHeight = 0;
  bool m_osdUsed[kOsdCount] = {};
  QVOsdInfo m_osd[kOsdCount] = {};
  qv_draw_fun m_drawFun = nullptr;
  void* m_drawFunUser = nullptr;
  bool m_zoom = false;
  int m_viewAreaChangeCount = 0;
  RECT m_viewArea{0, 0, 0, 0};
  int m_proportionMode = kQvProportionStretch;
  void* m_beforeRender = nullptr;
  void* m_beforeRenderUser = nullptr;
  qv_sdkwrapper_draw_fun m_wrapperDraw = nullptr;
  void* m_wrapperDrawUser = nullptr;
  void* m_zoomCallback[2] = {nullptr, nullptr};

  // Under the play instance's render mutex (SetHostDrawingMode).
  bool m_hostDrawsOnChange = false;
  bool m_hostDrawingChanged = true;
  bool m_hostDrawingRan = false;
  const QVPreparedPicture* m_offeredPrepared = nullptr;

  mutable std::mutex m_pictureMutex;  // leaf lock
  PictureEntry m_pictures[kMaxPictureId + 1];  // entry 0 stays empty
};
