/*
 * Draws decoded pictures on a render surface in one of three ways: planes converted by a shader, a
 * frame scaled on the processor and uploaded as one texture, or a processor frame presented
 * without GL. Update picks the way, draws the picture, lets the host draw over it and notes the
 * state generation; Refresh calls it only when something may look different. The view's mutex is
 * held for the whole draw, and the host's drawing operations work only on the thread that
 * DrawHostOverlay marks meanwhile. Fisheye layouts use the plane textures and need a GL state
 * reset afterwards.
 */
#include "sdk/play/render/CoreRenderView.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "libyuv/planar_functions.h"
#include "sdk/base/OwnerLock.h"
#include "sdk/base/QvLog.h"
#include "sdk/play/gl/GlApi.h"
#include "sdk/play/render/RenderSurface.h"

namespace {

void FillLine(float* out, const qv_rect& r) {
  out[0] = r.left;
  out[1] = r.top;
  out[2] = r.right;
  out[3] = r.bottom;
}

// Corners go round the rectangle, as GL_LINE_LOOP needs; the loop itself closes the last edge.
void FillRectOutline(float* out, const qv_rect& r) {
  const float v[8] = {r.left, r.top, r.right, r.top, r.right, r.bottom, r.left, r.bottom};
  std::memcpy(out, v, sizeof(v));
}

// Corners go in zigzag order, as a triangle strip needs: the two triangles share the diagonal from
// top right to bottom left. In outline order they would overlap and leave the left quarter empty.
void FillRectStrip(float* out, const qv_rect& r) {
  const float v[8] = {r.left, r.top, r.right, r.top, r.left, r.bottom, r.right, r.bottom};
  std::memcpy(out, v, sizeof(v));
}

}  // namespace

CoreRenderView::CoreRenderView(CBaseRender* renderer, std::unique_ptr<CRenderSurface> surface)
    : base_render_(renderer), m_surface(std::move(surface)) {
  // No GL context is made current here, so the constructor just fills in the records;
  // QvPrepareDrawable follows in the first draw that has a context.
  QvInitDrawable(texture_yuv_, kQvDrawableYuv);
  QvSetFullViewQuad(texture_yuv_);
  shader_yuv_.type_ = kQvDrawableYuv;
  QvInitDrawable(texture_normal_, kQvDrawableSolid);
  shader_normal_.type_ = kQvDrawableSolid;
  for (int id = 1; id <= CBaseRender::kMaxPictureId; ++id) {
    QvInitDrawable(texture_rgba_[id], kQvDrawableRgba);
    QvSetFullViewQuad(texture_rgba_[id]);
  }
  shader_rgba_.type_ = kQvDrawableRgba;
  // The whole viewport, top row of the texture at the top.
  static const float kViewQuad[16] = {0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1};
  QvInitDrawable(texture_scaled_, kQvDrawableRgba);
  QvSetFullViewQuad(texture_scaled_);
  // Copied last so that these are the points drawn. Each corner is x, y and then the texture's u,
  // v.
  std::memcpy(texture_scaled_.point_data_, kViewQuad, sizeof(kViewQuad));
  shader_scaled_.type_ = kQvDrawableRgba;
}

CoreRenderView::~CoreRenderView() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ReleaseGl();
}

void CoreRenderView::ReleaseGl() {
  if (!m_surface || !m_surface->IsValid()) return;
  // GL names belong to a context: deleting them with another one current would hit that context's
  // objects.
  CurrentScope current(*m_surface);
  if (!current.ok()) return;
  fishEyeRealese(&m_fish_handle);
  QvDestroyShaderObjects(shader_yuv_);
  QvDestroyShaderObjects(shader_normal_);
  QvDestroyShaderObjects(shader_rgba_);
  QvDestroyShaderObjects(shader_scaled_);
  QvDestroyDrawable(texture_scaled_);
  QvDestroyDrawable(texture_yuv_);
  QvDestroyDrawable(texture_normal_);
  for (qv_texture& picture : texture_rgba_) QvDestroyDrawable(picture);
}

bool CoreRenderView::IsValid() const { return m_surface && m_surface->IsValid(); }

// The drawing operations test this instead of locking, because the marked thread already holds
// m_mutex and locking it again would deadlock.
bool CoreRenderView::OnDrawThread() const { return m_drawThread.load() == std::this_thread::get_id(); }

void CoreRenderView::Reshape(int width, int height) {
  m_frame_width = width;
  m_frame_height = height;
  m_viewport[0] = m_viewport[1] = 0;
  m_viewport[2] = width;
  m_viewport[3] = height;
  // The size has changed, so FitViewport must recompute the box even if mode and picture stayed
  // the same.
  m_viewportDirty = true;
  init_over_ = true;
}

void CoreRenderView::UploadPlanes(const QVDecFrame& p) {
  // Chroma has half the resolution both ways: 1920x1080 luma comes with 960x540 chroma.
  const int cw = p.width / 2;
  const int ch = p.height / 2;
  const uint8_t* u = p.pU;
  const uint8_t* v = p.pV;
  int uvRowLength = p.uvStride;
  if (!v) {  // NV12: split the interleaved plane once per picture
    // Holds all of U followed by all of V, for 1920x1080 that is 2 x 518400 bytes. The vector is
    // kept between pictures, so equal sizes need no new allocation.
    m_chromaSplit.resize((size_t)cw * ch * 2);
    uint8_t* splitU = m_chromaSplit.data();
    uint8_t* splitV = splitU + (size_t)cw * ch;
    libyuv::SplitUVPlane(p.pU, p.uvStride, splitU, cw, splitV, cw, cw, ch);
    u = splitU;
    v = splitV;
    uvRowLength = cw;
  }
  struct Plane {
    const uint8_t* data;
    int width, height, rowLength;
  } planes[3] = {{p.pY, p.width, p.height, p.yStride}, {u, cw, ch, uvRowLength}, {v, cw, ch, uvRowLength}};

  // Plane rows need not be a multiple of four bytes long; GL's default alignment of 4 would then
  // read them skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool sameSize = p.width == m_planeWidth && p.height == m_planeHeight;
  for (int i = 0; i < 3; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(GL_TEXTURE_2D, texture_yuv_.textures_[i]);
    // With one byte per texel the stride in bytes is also the row length in texels, so GL skips
    // the padding at the end of a row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, planes[i].rowLength);
    // Storage from an earlier picture of the same size is refilled in place; a new size needs
    // glTexImage2D to allocate it again.
    if (sameSize)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, planes[i].width, planes[i].height, GL_RED, GL_UNSIGNED_BYTE,
                      planes[i].data);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, planes[i].width, planes[i].height, 0, GL_RED, GL_UNSIGNED_BYTE,
                   planes[i].data);
  }
  // Row length is state of the context, so a value left here would skew a later upload that
  // expects packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glActiveTexture(GL_TEXTURE0);
  m_planeWidth = p.width;
  m_planeHeight = p.height;
}

void CoreRenderView::FitViewport(const CBaseRender::ViewState& s) {
  // The range test relies on the three fitted modes being numbered consecutively, 1 to 3.
  const bool fitted = s.proportionMode >= kQvProportionOwnAspect && s.proportionMode <= kQvProportion16x9;
  // The fitted box depends on the view size, the picture size and, for the
  // picture's own aspect, the zoomed part; refit whenever one changes.
  const bool inputsChanged = s.picWidth != m_fitPicWidth || s.picHeight != m_fitPicHeight ||
                             s.viewAreaChangeCount != m_fitChangeCount;
  if (!m_viewportDirty && s.proportionMode == last_video_proportion_ && !(fitted && inputsChanged)) return;

  // Other modes fill the whole view. With a 16:9 box in an 800x800 view the target covers rows 175
  // to 625, which makes the viewport 0, 175, 800, 450.
  int vp[4] = {0, 0, m_frame_width, m_frame_height};
  if (fitted) {
    RECT pic{}, target{};
    const RECT window{0, 0, m_frame_width, m_frame_height};
    base_render_->GetPicRectAndBltRect(pic, target, window);
    vp[0] = target.left;
    vp[1] = m_frame_height - target.bottom;  // GL counts rows from the bottom
    vp[2] = target.right - target.left;
    vp[3] = target.bottom - target.top;
  }
  std::memcpy(m_viewport, vp, sizeof(vp));
  last_video_proportion_ = s.proportionMode;
  m_fitPicWidth = s.picWidth;
  m_fitPicHeight = s.picHeight;
  m_fitChangeCount = s.viewAreaChangeCount;
  m_viewportDirty = false;
}

// Builds a column-major matrix that stretches the zoomed part over the clip range -1 to 1. For a
// picture 1000 wide and an area of 200 to 700 the x scale is 2 and the offset 0.2: pixel 200 sits
// at -0.6 and lands on -1, pixel 700 sits at 0.4 and lands on 1. The y offset has the opposite
// sign because rows count downwards while clip y points up.
void CoreRenderView::BuildTransform(const CBaseRender::ViewState& s) {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const RECT& a = s.viewArea;
  const float spanX = (float)((int64_t)a.right - a.left);
  const float spanY = (float)((int64_t)a.bottom - a.top);
  // An empty area would divide by zero; the identity matrix then shows the whole picture.
  if (s.zoom && spanX != 0.0f && spanY != 0.0f) {
    const float w = (float)s.picWidth, h = (float)s.picHeight;
    m[0] = w / spanX;                                          // x scale
    m[5] = h / spanY;                                          // y scale
    m[12] = (w - (float)a.left - (float)a.right) / spanX;      // x offset
    m[13] = ((float)a.top + (float)a.bottom - h) / spanY;      // y offset
  }
  std::memcpy(texture_yuv_.transform_, m, sizeof(m));
  texture_yuv_.transform_changed_ = true;
  last_clip_picture_ = s.viewAreaChangeCount;
}

int CoreRenderView::Refresh(const QVDecFrame* picture) {
  {
    // The lock ends with this block because Update takes the same non-recursive mutex itself.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!IsValid()) return -1;
    const CBaseRender::ViewState state = base_render_->GetViewState();
    // A host that announces its changes draws the same as last time until
    // it announces one.
    const bool hostDraws =
        (state.wrapperDraw != nullptr && base_render_->HostDrawingWanted()) || state.drawFun != nullptr;
    // Skipping is allowed only when nothing can look different: no fisheye change or deleted
    // picture is waiting, no host code has to run, no setting has moved since the last draw, and
    // the surface still has its content.
    if (!m_redrawWanted && !hostDraws && base_render_->StateGeneration() == m_drawnGeneration &&
        !m_surface->ContentLost())
      return 0;
  }
  return Update(picture);
}

int CoreRenderView::Update(const QVDecFrame* picture) {
  if (!picture || !QvPictureUsable(*picture)) return -1;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Read before drawing: a change made meanwhile asks for another draw.
  const uint64_t generation = base_render_->StateGeneration();
  if (!IsValid()) return -1;
  int width = 0, height = 0;
  if (!m_surface->QuerySize(&width, &height)) {
    // exchange returns the previous value, so the warning is written once and not with every
    // dropped picture.
    if (!m_drawableLost.exchange(true)) QvLogWrite(QV_LOG_WARNING, "render: the window is gone; pictures are dropped");
    return 0;
  }
  if (width <= 0 || height <= 0) return 0;
  // A negative value means not probed yet. Probing needs a current context and has to come before
  // the texture limit is used below.
  if (m_softwareGl < 0) {
    CurrentScope current(*m_surface);
    if (!current.ok()) return -1;
    ProbeGl();
  }

  if (!init_over_ || width != m_frame_width || height != m_frame_height) Reshape(width, height);
  if (picture->width > m_maxTextureSize || picture->height > m_maxTextureSize) return -1;
  // Set before the state is read, so that the copy and GetPicRectAndBltRect both work with this
  // picture's size.
  base_render_->SetPicSize(picture->width, picture->height);
  const CBaseRender::ViewState state = base_render_->GetViewState();
  // Fisheye layouts sample the planes themselves; so do views on the way
  // back from one, whose GL state is reset first.
  const bool plain = !FishEyeActive() && m_last_fisheye_mode == m_current_fisheye_mode;
  int crop[4] = {0, 0, picture->width, picture->height};
  QVScalePath path = QVScalePath::kPlanes;
  if (plain) {
    FitViewport(state);
    path = ChoosePath(*picture, state, crop);
    // The shader scales by itself, so Prepare is told to stop making scaled copies.
    if (path == QVScalePath::kPlanes) m_prepareSize = 0;
    if (path == QVScalePath::kCpuPresent) {
      // This way needs no current GL context. When the surface cannot take the frame, the same
      // processor scaling is used but shown through a texture.
      if (PresentFromProcessor(*picture, state, crop)) {
        m_lastPath = path;
        Drawn(generation);
        return 0;
      }
      path = QVScalePath::kScaledTexture;
    }
  }

  CurrentScope current(*m_surface);
  if (!current.ok()) return -1;
  glViewport(0, 0, width, height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // glClear ignores the viewport, so the bars beside a fitted picture turn black as well.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  QvPrepareDrawable(texture_yuv_);  // first: the plane textures are names 1, 2 and 3

  if (FishEyeActive()) {
    m_prepareSize = 0;
    UploadPlanes(*picture);
    DrawFishEye(width, height);
    m_surface->SwapBuffers();
    // The correction is given the full view as its range, so the fitted viewport has to be set up
    // again for the next ordinary picture.
    m_viewportDirty = true;
    m_lastPath = QVScalePath::kPlanes;
    Drawn(generation);
    return 0;
  }
  if (m_last_fisheye_mode != m_current_fisheye_mode) {
    // Back from a fisheye layout: the correction changed the GL state our
    // programs rely on.
    shader_yuv_.reset_status_ = shader_normal_.reset_status_ = shader_rgba_.reset_status_ = true;
    shader_scaled_.reset_status_ = true;
    glDisable(GL_CULL_FACE);
    m_viewportDirty = true;
    // From the next picture on the modes agree, and the ordinary route at the top is taken again.
    m_last_fisheye_mode = m_current_fisheye_mode;
    FitViewport(state);
    path = ChoosePath(*picture, state, crop);
    // A GL frame has already been started here, so the processor's frame goes through a texture
    // this once.
    if (path == QVScalePath::kCpuPresent) path = QVScalePath::kScaledTexture;
  }

  glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
  if (path == QVScalePath::kScaledTexture) {
    DrawScaledTexture(*picture, state, crop);
  } else {
    UploadPlanes(*picture);
    // The matrix depends on the view area and the picture size and is kept until one of them
    // changes.
    if (state.viewAreaChangeCount != last_clip_picture_ || picture->width != m_transformPicWidth ||
        picture->height != m_transformPicHeight) {
      BuildTransform(state);
      m_transformPicWidth = picture->width;
      m_transformPicHeight = picture->height;
    }
    QvDrawDrawable(texture_yuv_, shader_yuv_);
    // Comes after the picture so that the host's shapes lie on top of it.
    if (state.wrapperDraw) DrawHostOverlay(state);
  }
  m_surface->SwapBuffers();
  m_lastPath = path;
  Drawn(generation);
  return 0;
}

void CoreRenderView::ProbeGl() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  m_softwareGl = QVRenderPathChoice::IsSoftwareRenderer(renderer) ? 1 : 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
  // Shared by all views, so the renderer is logged once per process although each view probes for
  // itself.
  static std::once_flag logged;
  std::call_once(logged, [&] {
    QvLogWrite(QV_LOG_INFO, "render: GL renderer \"%s\" (%s)", renderer ? renderer : "?",
               m_softwareGl ? "software: small views are scaled on the processor" : "hardware");
  });
}

// Expects crop to hold the whole picture on entry and narrows it only for a zoomed part. It reads
// m_viewport, so FitViewport has to run first.
QVScalePath CoreRenderView::ChoosePath(const QVDecFrame& picture, const CBaseRender::ViewState& state, int crop[4]) {
  if (state.zoom) {
    // The zoomed part, when it lies inside the picture; else the shader's
    // transform shows it (with black where it leaves the picture).
    RECT pic{}, target{};
    const RECT window{0, 0, m_frame_width, m_frame_height};
    base_render_->GetPicRectAndBltRect(pic, target, window);
    const RECT& a = state.viewArea;
    // GetPicRectAndBltRect limits the area to the picture, so any difference means the area
    // reaches outside it. In a picture 1000 wide, an area of -100 to 500 comes back as 0 to 500
    // and goes to the shader.
    if (pic.left != a.left || pic.top != a.top || pic.right != a.right || pic.bottom != a.bottom)
      return QVScalePath::kPlanes;
    crop[0] = pic.left;
    crop[1] = pic.top;
    crop[2] = pic.right;
    crop[3] = pic.bottom;
  }
  QVRenderPathChoice::Inputs in;
  in.softwareGl = m_softwareGl == 1;
  in.cpuPresent = m_surface->CpuTarget() != nullptr;
  in.planarPicture = true;  // QvPictureUsable: I420 or NV12
  in.sourceWidth = crop[2] - crop[0];
  in.sourceHeight = crop[3] - crop[1];
  in.viewWidth = m_viewport[2];
  in.viewHeight = m_viewport[3];
  in.maxTextureSize = m_maxTextureSize;
  return QVRenderPathChoice::Choose(in);
}

bool CoreRenderView::PresentFromProcessor(const QVDecFrame& picture, const CBaseRender::ViewState& state,
                                          const int crop[4]) {
  QVCpuFrameTarget* target = m_surface->CpuTarget();
  uint8_t* pixels = nullptr;
  int stride = 0;
  if (!target || !target->Begin(m_frame_width, m_frame_height, &pixels, &stride)) return false;
  // The canvas counts rows from the top, GL from the bottom.
  const int viewport[4] = {m_viewport[0], m_frame_height - m_viewport[1] - m_viewport[3], m_viewport[2],
                           m_viewport[3]};
  m_canvas.Attach(pixels, stride, m_frame_width, m_frame_height, viewport);
  // On failure nothing has been presented yet, and the caller can still draw the picture another
  // way.
  if (!CanvasPicture(picture, crop)) return false;
  if (state.wrapperDraw) {
    // While this is set, the host's drawing operations go to the canvas instead of GL.
    m_cpuDrawing = true;
    DrawHostOverlay(state);
    m_cpuDrawing = false;
  }
  m_surface->PresentCpuFrame();
  return true;
}

// The frame made on the processor at the size of the viewport and drawn
// texel for pixel: a software rasteriser then copies a quad instead of
// filtering three planes and converting every pixel, and the upload shrinks
// to the cell's pixels.
void CoreRenderView::DrawScaledTexture(const QVDecFrame& picture, const CBaseRender::ViewState& state,
                                       const int crop[4]) {
  const int w = m_viewport[2], h = m_viewport[3];
  m_cpuFrame.resize((size_t)w * h * 4);
  const int whole[4] = {0, 0, w, h};
  // The buffer is exactly as large as the viewport, so the canvas covers all of it and the rows
  // are packed. A 640x360 viewport takes 921600 bytes.
  m_canvas.Attach(m_cpuFrame.data(), w * 4, w, h, whole);
  CanvasPicture(picture, crop);
  if (state.wrapperDraw) {
    m_cpuDrawing = true;
    DrawHostOverlay(state);
    m_cpuDrawing = false;
  }

  // Filter and swizzle settings stay with the texture object, so they are set once, right after it
  // has been prepared. Nearest filtering is enough because one texel falls on one pixel.
  if (!texture_scaled_.init_) {
    QvPrepareDrawable(texture_scaled_);
    glBindTexture(GL_TEXTURE_2D, texture_scaled_.textures_[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The canvas's bytes are blue, green, red, alpha: uploaded as they are
    // (a software rasteriser would reorder every texel of a BGRA upload)
    // and read with red and blue swapped.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_scaled_.textures_[0]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (w == m_scaledWidth && h == m_scaledHeight) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, m_cpuFrame.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_cpuFrame.data());
    m_scaledWidth = w;
    m_scaledHeight = h;
  }
  // The host's shapes are already in the canvas, so this single quad carries both picture and
  // overlay.
  QvDrawDrawable(texture_scaled_, shader_scaled_);
}

void CoreRenderView::DrawHostOverlay(const CBaseRender::ViewState& state) {
  // The callback's drawing calls come back on this thread, under the view's lock.
  QVOwnerMark drawing(m_drawThread);
  if (!base_render_->HostDrawingWanted()) {
    // Never the host's code here (this may be the frame's sender); a view
    // that has no record yet is asked again with a later picture.
    if (m_hostRecordValid) m_hostRecord.Replay(*this);
    return;
  }
  // The old record is dropped first, so that it ends up holding just the operations of this call.
  m_hostRecord.Clear();
  m_recordingHost = true;
  state.wrapperDraw(nullptr, state.wrapperDrawUser);
  m_recordingHost = false;
  m_hostRecordValid = true;
  base_render_->NoteHostDrawingRan();
}

bool CoreRenderView::CanvasPicture(const QVDecFrame& picture, const int crop[4]) {
  const int w = m_viewport[2], h = m_viewport[3];
  const bool whole = crop[0] == 0 && crop[1] == 0 && crop[2] == picture.width && crop[3] == picture.height;
  // The next pictures are prepared at this size, unless the picture is
  // drawn as it is (no scaling to do ahead).
  m_prepareSize = whole && (w != picture.width || h != picture.height) ? (uint32_t)(w << 16 | h) : 0u;
  const QVPreparedPicture* prepared = base_render_->OfferedPrepared();
  // A prepared copy shows the whole picture, so it is no use for a cropped one. If it does not fit
  // this picture and size, the picture is scaled here instead.
  if (whole && prepared && prepared->Fits(picture, w, h) && m_canvas.DrawScaled(*prepared)) {
    ++m_preparedUsed;
    return true;
  }
  return m_canvas.DrawPicture(picture, crop);
}

// Takes no view lock, so the thread that decodes does not wait for a draw in progress.
std::shared_ptr<const QVPreparedPicture> CoreRenderView::Prepare(const QVDecFrame& picture) {
  const uint32_t size = m_prepareSize.load();
  if (size == 0 || !QvPictureUsable(picture)) return nullptr;
  return QVPreparedPicture::Make(picture, (int)(size >> 16), (int)(size & 0xffff));
}

// Takes the generation read before drawing, not the current one, so that a setting changed in
// between still differs at the next Refresh.
void CoreRenderView::Drawn(uint64_t generation) {
  m_drawnGeneration = generation;
  m_redrawWanted = false;
  ++m_drawn;
}

bool CoreRenderView::FishEyeActive() const {
  return m_fish_handle != nullptr && m_current_fisheye_mode >= FISH_COMB_FIRST &&
         m_current_fisheye_mode <= FISH_COMB_LAST;
}

// The planes are in the first three textures of this context (names 1, 2
// and 3), where the correction samples them.
void CoreRenderView::DrawFishEye(int width, int height) {
  if (!m_fish_eye_init) {
    qvFISH_INTRIC_PARA_S para{{1.0f, 1.0f, 1.0f}, 0.0f, 0};
    fishEyeInit(m_fish_handle, &para, m_current_fisheye_mode);
    m_fish_eye_init = true;
  }
  // Remembering the mode here is what later lets Update notice the way back to the ordinary view.
  if (m_current_fisheye_mode != m_last_fisheye_mode) {
    fishEyeSetMode(m_fish_handle, m_current_fisheye_mode);
    m_last_fisheye_mode = m_current_fisheye_mode;
  }
  qvFISH_RENDER_RANGE_S range{0.0f, 0.0f, (float)width, (float)height};
  fishEyeCorrect(m_fish_handle, &m_stFishImgIn, &m_stFishOutInfo, &range);
}

int CoreRenderView::FishSetMode(int mode) {
  QVLockUnlessOwner access(m_mutex, m_drawThread);
  // The handle is created with the first real layout and kept when the correction is switched off,
  // so switching it on again is cheap.
  if (mode != kQvFishEyeModeOff && !m_fish_handle) {
    m_fish_handle = fishEyeCreate();
    if (!m_fish_handle) return -1;
  }
  m_current_fisheye_mode = mode;
  // The mode is not part of the renderer's state generation; without this flag Refresh would leave
  // the old layout on screen.
  m_redrawWanted = true;
  return 0;
}

int CoreRenderView::FishControl(QVFishControlRequest* request) {
  QVLockUnlessOwner access(m_mutex, m_drawThread);
  if (!m_fish_handle || !request) return -1;
  m_redrawWanted = true;
  return fishEyeUIControl(m_fish_handle, *request) ? 0 : -1;
}

void* CoreRenderView::FishHandle() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_fish_handle;
}

int CoreRenderView::SetColor(const qv_color* color) {
  if (!color) return -1;
  QVLockUnlessOwner access(m_mutex, m_drawThread);
  // Colours are part of the record, since replayed shapes would otherwise take whatever colour was
  // set last.
  if (m_recordingHost && OnDrawThread()) m_hostRecord.SetColor(*color);
  // Both the canvas and the GL record get the colour, because the next shape may be drawn by
  // either.
  m_canvas.SetColor(*color);
  texture_normal_.r_ = color->r;
  texture_normal_.g_ = color->g;
  texture_normal_.b_ = color->b;
  return 0;
}

int CoreRenderView::DrawSolidBatches(const qv_rect* items, int count, int perBatch, unsigned mode,
                                     int verticesPerItem, void (*fill)(float* out, const qv_rect& item)) {
  QvPrepareDrawable(texture_normal_);
  texture_normal_.mode_ = mode;
  const int floatsPerItem = verticesPerItem * 2;
  // The point buffer is limited, so long lists go out in portions: 10 items at 4 per batch are
  // drawn as 4, 4 and 2.
  for (int first = 0; first < count; first += perBatch) {
    const int n = std::min(perBatch, count - first);
    for (int i = 0; i < n; ++i) fill(texture_normal_.point_data_ + i * floatsPerItem, items[first + i]);
    // Counted in bytes: 3 rectangles of 4 vertices make 24 floats, or 96 bytes.
    texture_normal_.point_count_ = n * floatsPerItem * (int)sizeof(float);
    if (mode == GL_LINES) {  // all lines in one call
      texture_normal_.element_count_ = n * verticesPerItem;
      texture_normal_.element_loop_count_ = 1;
    } else {  // one call per rectangle
      // Loops and strips join consecutive vertices, so several rectangles in one call would be
      // connected to each other.
      texture_normal_.element_count_ = verticesPerItem;
      texture_normal_.element_loop_count_ = n;
    }
    texture_normal_.vertex_changed_ = true;
    QvDrawDrawable(texture_normal_, shader_normal_);
  }
  return 0;
}

int CoreRenderView::DrawLine(const qv_rect* lines, int count) {
  if (!lines || count <= 0 || !OnDrawThread()) return -1;
  // Recorded before the route is chosen, so the record does not depend on where this picture is
  // drawn.
  if (m_recordingHost) m_hostRecord.DrawLine(lines, count);
  if (m_cpuDrawing) {
    m_canvas.DrawLines(lines, count);
    return 0;
  }
  // An earlier translucent DrawSolidRect may have left blending on in the shared drawable.
  texture_normal_.enable_blend_ = false;
  return DrawSolidBatches(lines, count, kLinesPerBatch, GL_LINES, 2, FillLine);
}

int CoreRenderView::DrawRect(const qv_rect* rects, int count) {
  if (!rects || count <= 0 || !OnDrawThread()) return -1;
  if (m_recordingHost) m_hostRecord.DrawRect(rects, count);
  if (m_cpuDrawing) {
    m_canvas.DrawRects(rects, count);
    return 0;
  }
  texture_normal_.enable_blend_ = false;
  return DrawSolidBatches(rects, count, kRectsPerBatch, GL_LINE_LOOP, 4, FillRectOutline);
}

int CoreRenderView::DrawSolidRect(const qv_rect* rects, int count, float alpha) {
  if (!rects || count <= 0 || !OnDrawThread()) return -1;
  if (m_recordingHost) m_hostRecord.DrawSolidRect(rects, count, alpha);
  if (m_cpuDrawing) {
    m_canvas.DrawSolidRects(rects, count, alpha);
    return 0;
  }
  texture_normal_.a_ = alpha;
  // Opaque rectangles simply overwrite the picture, so blending is left out for them.
  texture_normal_.enable_blend_ = alpha != 1.0f;
  return DrawSolidBatches(rects, count, kRectsPerBatch, GL_TRIANGLE_STRIP, 4, FillRectStrip);
}

int CoreRenderView::DrawHollowCircle(const qv_rect*, int) { return -1; }

int CoreRenderView::DrawText(const char*, const qv_rect*) { return -1; }

int CoreRenderView::DrawPicture(int id, const qv_rect* rect, float alpha) {
  if (id < 1 || id > CBaseRender::kMaxPictureId || !rect || !OnDrawThread()) return -1;
  // The record keeps the id and not the pixels, so a replay draws whatever picture the id holds by
  // then.
  if (m_recordingHost) m_hostRecord.DrawPicture(id, *rect, alpha);
  auto pictures = base_render_->LockPictures();
  const QVDecFrame* picture = base_render_->PictureLocked(id);
  if (!picture || !picture->pY || picture->width <= 0 || picture->height <= 0) return -1;
  if (picture->width > m_maxTextureSize || picture->height > m_maxTextureSize) return -1;
  if (m_cpuDrawing) {
    m_canvas.DrawRgbaPicture(*picture, id, *rect, alpha);
    return 0;
  }

  qv_texture& d = texture_rgba_[id];
  d.enable_blend_ = true;
  QvPrepareDrawable(d);
  // The texture has the opacity worked into it, so a different alpha needs a new upload while a
  // repeated one reuses the texture.
  if (!d.texture_rgba_uploaded_ || alpha != d.a_) {
    const uint8_t* pixels = picture->pY;
    // GL wants the row length in pixels of four bytes: a stride of 1024 is 256 pixels.
    const int rowPixels = picture->yStride / 4;
    if (alpha != 1.0f && picture->channel == 1) {
      const size_t bytes = (size_t)picture->yStride * picture->height;
      // Works on a copy because the stored picture must keep its own alpha for later draws with
      // other values.
      m_scaledPixels.assign(picture->pY, picture->pY + bytes);
      const float scale = std::clamp(alpha, 0.0f, 1.0f);
      // Alpha is the fourth byte of a pixel, so bytes 3, 7, 11 and so on are scaled; at 0.5 a
      // value of 200 becomes 100. The clamp above keeps the result within a byte.
      for (size_t i = 3; i < bytes; i += 4) m_scaledPixels[i] = (uint8_t)(m_scaledPixels[i] * scale);
      pixels = m_scaledPixels.data();
    }
    d.a_ = alpha;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.textures_[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    d.texture_rgba_uploaded_ = true;
  }
  // The texture holds its own copy by now, so other threads may change the picture table while the
  // quad is drawn.
  pictures.unlock();

  const float quad[16] = {rect->left,  rect->top,    0, 0, rect->right, rect->top,    1, 0,
                          rect->right, rect->bottom, 1, 1, rect->left,  rect->bottom, 0, 1};
  std::memcpy(d.point_data_, quad, sizeof(quad));
  d.point_count_ = (int)sizeof(quad);
  d.mode_ = GL_TRIANGLE_FAN;
  d.element_count_ = 4;
  d.element_loop_count_ = 1;
  QvDrawDrawable(d, shader_rgba_);
  return 0;
}

int CoreRenderView::DeletePicture(int id) {
  if (id < 1 || id > CBaseRender::kMaxPictureId) return 0;
  QVLockUnlessOwner access(m_mutex, m_drawThread);
  // The texture object stays, but a picture uploaded later under the same id must not show the old
  // pixels.
  texture_rgba_[id].texture_rgba_uploaded_ = false;
  m_canvas.ForgetPicture(id);
  m_redrawWanted = true;
  return 0;
}

bool CoreRenderView::ReadPixels(std::vector<uint8_t>& rgba, int* width, int* height) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!IsValid() || !init_over_) return false;
  // The last frame did not go through GL, so GL's buffer does not hold it and the target is asked
  // instead.
  if (m_lastPath == QVScalePath::kCpuPresent) {
    QVCpuFrameTarget* target = m_surface->CpuTarget();
    return target && target->ReadBack(rgba, width, height);
  }
  CurrentScope current(*m_surface);
  if (!current.ok()) return false;
  const int w = m_frame_width, h = m_frame_height;
  if (!QvReadPixelsTopDown(w, h, rgba)) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

QVScalePath CoreRenderView::LastScalePath() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lastPath;
}

void CoreRenderView::GetViewport(int viewport[4]) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The caller's array needs room for four values; y counts from the bottom of the view, as in GL.
  std::memcpy(viewport, m_viewport, sizeof(m_viewport));
}
