// The core-profile view hosted by CAppleRender: draws each decoded picture on
// the thread that hands it over (the play instance's render task), converts
// Y, U and V planes in a fragment shader, applies the renderer's zoomed view
// area as a transform and its proportion mode as a fitted viewport, and lets
// the wrapper's draw callback add lines, rectangles and PNG pictures to the
// same frame. On a software rasteriser a view no larger than the picture is
// drawn on the processor instead (RenderPathChoice.h): the picture scaled
// and converted to the viewport's size, the callback's marks rasterised
// over it, and the frame handed to the window through shared memory, or
// drawn as one texture where the window cannot take shared memory. When a fisheye layout is selected it hands each picture to a
// fisheye correction instance of its own, which draws the dewarped views
// from the same plane textures. It draws into a CRenderSurface (an X11
// window or an offscreen EGL surface) under one lock per view.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/play/fisheye/QVFishEye.h"
#include "sdk/play/render/CpuCanvas.h"
#include "sdk/play/render/GlDrawables.h"
#include "sdk/play/render/HostDrawingRecord.h"
#include "sdk/play/render/RenderPathChoice.h"
#include "sdk/play/render/RenderView.h"

class CRenderSurface;

class CoreRenderView : public IRenderView {
 public:
  // Vertex data of one draw call hold 256 floats: 64 lines or 32 rectangles.
  static constexpr int kLinesPerBatch = kQvPointDataFloats / 4;
  static constexpr int kRectsPerBatch = kQvPointDataFloats / 8;

  CoreRenderView(CBaseRender* renderer, std::unique_ptr<CRenderSurface> surface);
  ~CoreRenderView() override;
  CoreRenderView(const CoreRenderView&) = delete;
  CoreRenderView& operator=(const CoreRenderView&) = delete;

  bool IsValid() const;

  int Update(const QVDecFrame* picture) override;
  // Draws the picture again only when the window lost what was drawn last,
  // or what the view draws besides the picture changed, or the host draws
  // over it (its drawing may change at any time, unless the host announces
  // its changes: then only when one is pending).
  int Refresh(const QVDecFrame* picture) override;
  // A layout 0-40 takes effect with the next picture (the correction is made
  // now, initialised by that picture); 41 or any other value draws plainly.
  int FishSetMode(int mode) override;
  // -1 before the first fisheye layout; else the correction's answer (0 when
  // it acted on the request).
  int FishControl(QVFishControlRequest* request) override;
  int SetColor(const qv_color* color) override;
  int DrawLine(const qv_rect* lines, int count) override;
  int DrawRect(const qv_rect* rects, int count) override;
  int DrawSolidRect(const qv_rect* rects, int count, float alpha) override;
  int DrawHollowCircle(const qv_rect* rects, int count) override;
  int DrawText(const char* text, const qv_rect* rect) override;
  int DrawPicture(int id, const qv_rect* rect, float alpha) override;
  int DeletePicture(int id) override;
  bool WindowInZoomStatus() override { return false; }
  // The whole picture scaled to the viewport the processor drew last at its
  // full size (none when the last picture went another way): the picture
  // is drawn from it when it is still that size. Any thread, no lock.
  std::shared_ptr<const QVPreparedPicture> Prepare(const QVDecFrame& picture) override;

  // Reads the last drawn frame back as RGBA rows, top row first (offscreen
  // surfaces, and any frame handed over from the processor; a window's GL
  // back buffer is undefined after a swap).
  bool ReadPixels(std::vector<uint8_t>& rgba, int* width, int* height);
  // The way the last picture was brought to the viewport's size.
  QVScalePath LastScalePath() const;
  // Viewport currently set {x, y from the bottom, width, height}.
  void GetViewport(int viewport[4]) const;
  // Pictures drawn / pictures skipped because the drawable was gone.
  uint64_t DrawnCount() const { return m_drawn.load(); }
  bool DrawableLost() const { return m_drawableLost.load(); }
  // Pictures drawn from a copy prepared ahead (Prepare).
  uint64_t PreparedUsedCount() const { return m_preparedUsed.load(); }
  // The view's fisheye correction (null before the first fisheye layout);
  // for tests that read its attribute blocks.
  void* FishHandle() const;

 private:
  bool OnDrawThread() const;
  void Drawn(uint64_t generation);
  // Runs the wrapper's draw callback, recording its operations, or draws
  // the operations recorded last when the host announced no change since.
  void DrawHostOverlay(const CBaseRender::ViewState& state);
  void Reshape(int width, int height);
  void UploadPlanes(const QVDecFrame& picture);
  // Reads the renderer's name and limits from the context (made current).
  void ProbeGl();
  // The way for this picture; a zoomed part narrows crop to it.
  QVScalePath ChoosePath(const QVDecFrame& picture, const CBaseRender::ViewState& state, int crop[4]);
  // The frame on the processor, handed to the surface's CPU target; false
  // when the target has no buffer (the caller draws with GL).
  bool PresentFromProcessor(const QVDecFrame& picture, const CBaseRender::ViewState& state, const int crop[4]);
  // The frame on the processor at the viewport's size, drawn as a texture.
  void DrawScaledTexture(const QVDecFrame& picture, const CBaseRender::ViewState& state, const int crop[4]);
  // The picture into the canvas, from its prepared copy where that fits.
  bool CanvasPicture(const QVDecFrame& picture, const int crop[4]);
  void FitViewport(const CBaseRender::ViewState& state);
  void BuildTransform(const CBaseRender::ViewState& state);
  void ReleaseGl();
  bool FishEyeActive() const;
  void DrawFishEye(int width, int height);
  int DrawSolidBatches(const qv_rect* items, int count, int perBatch, unsigned mode, int verticesPerItem,
                       void (*fill)(float* out, const qv_rect& item));

  CBaseRender* const base_render_;  // owns this view
  std::unique_ptr<CRenderSurface> m_surface;

  mutable std::mutex m_mutex;  // the view's lock: GL context and everything below
  std::atomic<std::thread::id> m_drawThread{};  // thread inside Update, if any

  qv_texture texture_yuv_;
  qv_shader shader_yuv_;
  qv_texture texture_normal_;
  qv_shader shader_normal_;
  qv_texture texture_rgba_[CBaseRender::kMaxPictureId + 1];
  qv_shader shader_rgba_;
  qv_texture texture_scaled_;  // the frame at the viewport's size (DrawScaledTexture)
  qv_shader shader_scaled_;
  int m_scaledWidth = 0;  // size the scaled texture was allocated for
  int m_scaledHeight = 0;

  int m_softwareGl = -1;  // the context rasterises on the processor (-1: not looked at yet)
  QVScalePath m_lastPath = QVScalePath::kPlanes;
  QVCpuCanvas m_canvas;
  bool m_cpuDrawing = false;  // the host's marks go to m_canvas
  std::vector<uint8_t> m_cpuFrame;  // DrawScaledTexture's frame
  std::atomic<uint32_t> m_prepareSize{0};  // width << 16 | height for Prepare; 0: none
  std::atomic<uint64_t> m_preparedUsed{0};

  void* m_fish_handle = nullptr;  // fishEyeCreate, released with the GL objects
  qvIMAGE_S m_stFishImgIn{};
  qvFISH_OUT_INFO_S m_stFishOutInfo{};
  bool m_fish_eye_init = false;
  int m_last_fisheye_mode = kQvFishEyeModeOff;
  int m_current_fisheye_mode = kQvFishEyeModeOff;
  int m_frame_width = 0;
  int m_frame_height = 0;
  int last_video_proportion_ = 0;
  int last_clip_picture_ = 0;
  bool init_over_ = false;

  // Inputs the fitted viewport and the transform were last made for.
  bool m_viewportDirty = true;
  int m_fitPicWidth = 0;
  int m_fitPicHeight = 0;
  int m_fitChangeCount = 0;
  int m_transformPicWidth = 0;
  int m_transformPicHeight = 0;
  int m_planeWidth = 0;  // size the plane textures were allocated for
  int m_planeHeight = 0;
  int m_viewport[4] = {0, 0, 0, 0};
  int m_maxTextureSize = 0;

  std::vector<uint8_t> m_chromaSplit;  // NV12 pictures: U then V
  std::vector<uint8_t> m_scaledPixels;  // picture pixels with scaled alpha

  CHostDrawingRecord m_hostRecord;  // the callback's operations over the last picture it drew on
  bool m_recordingHost = false;     // inside the callback
  bool m_hostRecordValid = false;   // the callback ran in this view at least once
  uint64_t m_drawnGeneration = 0;  // the renderer's state generation drawn last
  bool m_redrawWanted = true;        // the view's own state changed since the last draw

  std::atomic<uint64_t> m_drawn{0};
  std::atomic<bool> m_drawableLost{false};
};
