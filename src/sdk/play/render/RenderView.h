// The view a window renderer hosts and forwards to. The core-profile view
// (CoreRenderView) is one; the legacy and fisheye views implement the same
// interface.
#pragma once

#include "sdk/play/render/BaseRender.h"

class IRenderView {
 public:
  virtual ~IRenderView() = default;

  virtual int Update(const QVDecFrame* picture) = 0;
  virtual int FishSetMode(int mode) = 0;
  virtual int FishControl(QvFishControlRequest* request) = 0;
  virtual int SetColor(const qv_color* color) = 0;
  virtual int DrawLine(const qv_rect* lines, int count) = 0;
  virtual int DrawRect(const qv_rect* rects, int count) = 0;
  virtual int DrawSolidRect(const qv_rect* rects, int count, float alpha) = 0;
  virtual int DrawHollowCircle(const qv_rect* rects, int count) = 0;
  virtual int DrawText(const char* text, const qv_rect* rect) = 0;
  virtual int DrawPicture(int id, const qv_rect* rect, float alpha) = 0;
  virtual int DeletePicture(int id) = 0;
  virtual bool WindowInZoomStatus() = 0;
};
