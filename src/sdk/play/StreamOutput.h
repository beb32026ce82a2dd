// The render part of a stream play instance: the window, its renderer, the
// fisheye mode switch with its render events 34 and 35, and the forwarding of
// the host's text, drawing and zoom requests to the renderer.
//
// Lock: the render mutex guards the window, the renderer and the fisheye
// modes; it is taken alone. The seven drawing calls (SetColor ... DrawPicture)
// normally run inside the renderer's Update through the wrapper's draw
// callback, on the thread that holds the render mutex already, so there they
// do not take it; any other caller takes it, so a renderer replaced meanwhile
// (SetPlayWnd, a fisheye switch) is never used after it was freed.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "sdk/play/Picture.h"
#include "sdk/play/QVPlay.h"
#include "sdk/play/StreamMessages.h"

class CBaseRender;

class CStreamOutput {
 public:
  // rendererKind: the application type at creation (see RenderFactory.h).
  CStreamOutput(CStreamMessages& messages, int rendererKind);
  ~CStreamOutput();
  CStreamOutput(const CStreamOutput&) = delete;
  CStreamOutput& operator=(const CStreamOutput&) = delete;

  int SetPlayWnd(void* view);
  // Without the render mutex: the network's frames ask this, and must not
  // wait for a picture being drawn.
  bool HasWindow() const { return m_hasWindow.load(); }
  // Whether a picture can be shown now without waiting: the render mutex is
  // free and no host callback draws inside the renderer (the host's code may
  // wait for its own threads). A host that announces the changes of its
  // drawing (DrawingChanged) draws only with the picture after a change;
  // the pictures in between are free to show.
  bool FreeToShow();
  // The thread that handed the frame over marks itself while it shows a
  // picture: a change of the host's drawing that arrives meanwhile waits
  // for the next picture, which a task shows.
  std::atomic<std::thread::id>& SenderMark() { return m_senderThread; }
  // Hands one picture to the renderer (the render step); sends 34 or 35 when
  // the picture's fisheye flag differs from the last one shown.
  void Show(QVPicture& picture);
  // Hands the picture shown last to the renderer again, which draws it only
  // when it is no longer on screen as drawn (CBaseRender::Refresh); a fisheye
  // mode chosen meanwhile makes it a full Show.
  void Refresh(QVPicture& picture);
  // The renderer's scaled copy of a freshly decoded picture (for Show), made
  // on the decoding thread; null when the renderer is busy or makes none.
  std::shared_ptr<const QVPreparedPicture> Prepare(const QVDecFrame& picture);
  // Releases the renderer (the instance goes away).
  void ReleaseRenderer();

  int GetPlayPicSize(int* width, int* height);
  int FishSetMode(int mode);
  int FishControl(QVFishControlRequest* request);

  // 0 without a renderer.
  int SetOsdString(int index, const QVOsdInfo* osd);
  int RemoveOsdstring(int index);
  int GetAllOsdstring(QVOsdInfo* osd, bool* used);
  int RegisterDrawFun(QVPlayDrawCallback callback, void* user);
  int AdjustViewArea(int left, int right, int top, int bottom);
  int RenderActualProportion(int on);
  int RegisterBeforeRenderCallback(QVPlayBeforeRenderCallback callback, void* user);
  int SetZoomCallback(const QVPlayZoomCallbackParam* param);
  // -1 without a renderer.
  int RegisterSdkwrapperDrawCallback(QVPlaySdkwrapperDrawCallback callback, void* user);
  // The host's drawing changed: its callback runs with the next picture
  // (and the one shown last is drawn again); from the first call on, it
  // runs only after such a notice, the renderer drawing what it drew last
  // over the pictures in between. Callable from any thread; 0.
  int DrawingChanged();
  int UploadPictureFromMemory(const char* data, int length);
  int DeletePicture(int picture);
  // Drawing (the render mutex unless called from inside Update; see above).
  int SetColor(const qv_color* color);
  int DrawLine(const qv_rect* rect, int count);
  int DrawRect(const qv_rect* rect, int count);
  int DrawSolidRect(const qv_rect* rect, int count, float alpha);
  int DrawHollowCircle(const qv_rect* rect, int count);
  int DrawText(const char* text, const qv_rect* rect);
  int DrawPicture(int picture, const qv_rect* rect, float alpha);

 private:
  // Switches the renderer to the fisheye mode the picture needs; true when
  // it switched.
  bool ApplyFishModeLocked(bool fishPicture);
  // Render mutex held: tells the renderer whether the host draws with this
  // picture, runs the draw and notes a change drawn.
  template <class Draw>
  void DrawWithHostLocked(Draw draw);

  CStreamMessages& m_messages;
  const int m_rendererKind;
  std::mutex m_renderMutex;
  void* m_window = nullptr;
  std::atomic<bool> m_hasWindow{false};
  int m_appliedFishMode;
  int m_requestedFishMode;
  std::unique_ptr<CBaseRender> m_renderer;
  std::atomic<std::thread::id> m_renderThread{};  // the render task inside the renderer's Update
  std::atomic<bool> m_fishState{false};  // the last picture shown carried the fisheye flag
  std::atomic<bool> m_rendered{false};   // a render step ran
  std::atomic<bool> m_hostDraws{false};  // a host drawing callback was registered (kept for good)
  std::atomic<bool> m_drawOnChange{false};      // the host announces its changes (kept for good)
  std::atomic<uint64_t> m_drawingChanges{1};    // changes announced (1: the renderer has drawn none)
  std::atomic<uint64_t> m_drawingDrawn{0};      // the changes the renderer has drawn
  std::atomic<std::thread::id> m_senderThread{};  // the frame's sender inside a show
};
