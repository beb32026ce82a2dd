// The view a window renderer hosts and forwards to. The core-profile view
// (CoreRenderView) is one; the legacy and fisheye views implement the same
// interface.
#pragma once

#include <memory>

#include "sdk/play/render/BaseRender.h"

class IRenderView {
 public:
  virtual ~IRenderView() = default;

  virtual int Update(const QVDecFrame* picture) = 0;
  // The picture shown last, again (CBaseRender::Refresh); views that cannot
  // tell whether it is still on screen draw it again.
  virtual int Refresh(const QVDecFrame* picture) { return Update(picture); }
  virtual int FishSetMode(int mode) = 0;
  virtual int FishControl(QVFishControlRequest* request) = 0;
  virtual int SetColor(const qv_color* color) = 0;
  virtual int DrawLine(const qv_rect* lines, int count) = 0;
  virtual int DrawRect(const qv_rect* rects, int count) = 0;
  virtual int DrawSolidRect(const qv_rect* rects, int count, float alpha) = 0;
  virtual int DrawHollowCircle(const qv_rect* rects, int count) = 0;
  virtual int DrawText(const char* text, const qv_rect* rect) = 0;
  virtual int DrawPicture(int id, const qv_rect* rect, float alpha) = 0;
  virtual int DeletePicture(int id) = 0;
  virtual bool WindowInZoomStatus() = 0;
  // CBaseRender::Prepare; views that draw with GL alone make none.
  virtual std::shared_ptr<const QVPreparedPicture> Prepare(const QVDecFrame&) { return nullptr; }
};

// A view that draws pictures only: the overlay drawing operations are not
// supported (-1) and there are no overlay pictures to forget.
class CPictureOnlyView : public IRenderView {
 public:
  int SetColor(const qv_color*) override { return -1; }
  int DrawLine(const qv_rect*, int) override { return -1; }
  int DrawRect(const qv_rect*, int) override { return -1; }
  int DrawSolidRect(const qv_rect*, int, float) override { return -1; }
  int DrawHollowCircle(const qv_rect*, int) override { return -1; }
  int DrawText(const char*, const qv_rect*) override { return -1; }
  int DrawPicture(int, const qv_rect*, float) override { return -1; }
  int DeletePicture(int) override { return 0; }
  bool WindowInZoomStatus() override { return false; }
};

// Whether a decoded picture can be drawn: planes present, at least 2 x 2,
// strides no shorter than a row (I420, or NV12 with a null V plane).
inline bool QvPictureUsable(const QVDecFrame& p) {
  if (!p.pY || !p.pU || p.width < 2 || p.height < 2 || p.yStride < p.width) return false;
  const int chromaWidth = p.width / 2;
  return p.uvStride >= (p.pV ? chromaWidth : 2 * chromaWidth);
}
