// The render part of a stream play instance: the window, its renderer, the
// fisheye mode switch with its render events 34 and 35, and the forwarding of
// the host's text, drawing and zoom requests to the renderer.
//
// Lock: the render mutex guards the window, the renderer and the fisheye
// modes; it is taken alone. The seven drawing calls (SetColor ... DrawPicture)
// run inside the renderer's Update through the wrapper's draw callback, which
// holds the render mutex already, so they do not take it; the host must not
// call them while it replaces the renderer (SetPlayWnd, a fisheye switch).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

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
  bool HasWindow();
  // Hands one picture to the renderer (the render step); sends 34 or 35 when
  // the picture's fisheye flag differs from the last one shown.
  void Show(QvPicture& picture);
  // Releases the renderer (the instance goes away).
  void ReleaseRenderer();

  int GetPlayPicSize(int* width, int* height);
  int FishSetMode(int mode);
  int FishControl(_FISH_CONTROL_REQ_S_* request);

  // 0 without a renderer.
  int SetOsdString(int index, const __osd_info_t* osd);
  int RemoveOsdstring(int index);
  int GetAllOsdstring(__osd_info_t* osd, bool* used);
  int RegisterDrawFun(QVPlayDrawCallback callback, void* user);
  int AdjustViewArea(int left, int right, int top, int bottom);
  int RenderActualProportion(int on);
  int RegisterBeforeRenderCallback(QVPlayBeforeRenderCallback callback, void* user);
  int SetZoomCallback(const QVPlayZoomCallbackParam* param);
  // -1 without a renderer.
  int RegisterSdkwrapperDrawCallback(QVPlaySdkwrapperDrawCallback callback, void* user);
  int UploadPictureFromMemory(const char* data, int length);
  int DeletePicture(int picture);
  // Drawing from the draw callback (no render mutex; see above).
  int SetColor(const qv_color* color);
  int DrawLine(const qv_rect* rect, int count);
  int DrawRect(const qv_rect* rect, int count);
  int DrawSolidRect(const qv_rect* rect, int count, float alpha);
  int DrawHollowCircle(const qv_rect* rect, int count);
  int DrawText(const char* text, const qv_rect* rect);
  int DrawPicture(int picture, const qv_rect* rect, float alpha);

 private:
  CStreamMessages& m_messages;
  const int m_rendererKind;
  std::mutex m_renderMutex;
  void* m_window = nullptr;
  int m_appliedFishMode;
  int m_requestedFishMode;
  std::unique_ptr<CBaseRender> m_renderer;
  std::atomic<bool> m_fishState{false};  // the last picture shown carried the fisheye flag
  std::atomic<bool> m_rendered{false};   // a render step ran
};
