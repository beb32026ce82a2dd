/*
 * Converts decoded pictures to RGB in memory, then uploads and draws them with the caller's
 * drawing and the texts on top. Update fills m_pPixels and passes on to DrawLastPicture, which
 * Redraw also uses to show the same pixels again. Drawing needs three locks in a fixed order: the
 * process-wide drawing mutex, m_viewMutex, then m_Mutex around the pixels and their size. GL calls
 * are made only while the surface's context is current.
 */
#include "sdk/play/render/LegacyRenderView.h"

#include <EGL/egl.h>

#include <cstring>
#include <new>

#include "libyuv/convert_from.h"
#include "libyuv/convert_argb.h"
#include "sdk/play/gl/GlApi.h"
#include "sdk/play/render/GlDrawables.h"
#include "sdk/play/render/OsdText.h"
#include "sdk/play/render/RenderSurface.h"

namespace {

// Legacy views draw one at a time.
std::mutex& LegacyDrawingMutex() {
  static std::mutex mutex;
  return mutex;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

LegacyRenderView::LegacyRenderView(CBaseRender* renderer, std::unique_ptr<CRenderSurface> surface)
    : m_pBaseRender(renderer), m_surface(std::move(surface)) {
  if (!m_surface || !m_surface->IsValid()) return;
  std::lock_guard<std::mutex> lock(m_viewMutex);
  CurrentScope current(*m_surface);
  // If the context cannot be made current the view stays uninitialised, and Update then answers
  // -1.
  if (current.ok()) m_bIsInitialized = InitOpenGL();
}

LegacyRenderView::~LegacyRenderView() {
  // Same lock order as DrawLastPicture, so a drawing in progress ends before its textures are
  // deleted.
  std::lock_guard<std::mutex> drawing(LegacyDrawingMutex());
  std::lock_guard<std::mutex> lock(m_viewMutex);
  UnInit();
}

bool LegacyRenderView::InitOpenGL() {
  glGenTextures(1, &m_nTexture);
  if (!m_nTexture) return false;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_nTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  for (GLenum capability : {GL_DITHER, GL_ALPHA_TEST, GL_BLEND, GL_STENCIL_TEST, GL_FOG, GL_DEPTH_TEST})
    glDisable(capability);
  glEnable(GL_TEXTURE_2D);
  // Rows in m_pPixels have no padding. A picture 5 wide has rows of 15 bytes, while GL's default
  // alignment of 4 would step 16 and skew the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glClearColor(0, 0, 0, 1);
  return glGetError() == GL_NO_ERROR;  // a context without the fixed-function pipeline fails here
}

void LegacyRenderView::UnInit() {
  if (!m_bIsInitialized) return;
  CurrentScope current(*m_surface);
  // Texture names can be deleted only in their own context; the pixels and flags below are reset
  // even when it cannot be made current.
  if (current.ok()) {
    for (TextField& field : m_text) {
      if (field.texture) glDeleteTextures(1, &field.texture);
      field = TextField();
    }
    if (m_nTexture) glDeleteTextures(1, &m_nTexture);
  }
  m_nTexture = 0;
  {
    std::lock_guard<std::mutex> pixels(m_Mutex);
    m_pPixels.clear();
    m_pPixels.shrink_to_fit();
  }
  m_bHasFrameRecevied = false;
  m_bIsInitialized = false;
}

bool LegacyRenderView::Init(int width, int height) {
  std::lock_guard<std::mutex> pixels(m_Mutex);
  // Pictures of an unchanged size keep the buffer and the current zoom rectangle.
  if (width == m_nPicWidth && height == m_nPicHeight) return true;
  try {
    m_pPixels.assign((size_t)width * height * 3, 0);
  } catch (const std::bad_alloc&) {
    // A zero size matches no real picture, so the next Update tries the allocation again instead
    // of taking the early return above.
    m_nPicWidth = m_nPicHeight = 0;
    return false;
  }
  m_nPicWidth = width;
  m_nPicHeight = height;
  // A new size starts from the whole picture, as a zoom rectangle in the old picture's coordinates
  // has no meaning in the new one.
  m_rectAdjustPic = m_rectRawPic = RECT{0, 0, width, height};
  m_pBaseRender->SetPicSize(width, height);
  return true;
}

int LegacyRenderView::Update(const QVDecFrame* picture) {
  if (!picture || !QvPictureUsable(*picture) || !m_bIsInitialized) return -1;
  if (!Init(picture->width, picture->height)) return -1;
  {
    std::lock_guard<std::mutex> pixels(m_Mutex);
    // RAW is libyuv's R, G, B byte order, the order of the GL_RGB upload.
    const int w = picture->width, h = picture->height;
    // With pV set, U and V are separate planes; without it, pU holds the two interleaved (NV12).
    if (picture->pV)
      libyuv::I420ToRAW(picture->pY, picture->yStride, picture->pU, picture->uvStride, picture->pV,
                        picture->uvStride, m_pPixels.data(), w * 3, w, h);
    else
      libyuv::NV12ToRAW(picture->pY, picture->yStride, picture->pU, picture->uvStride, m_pPixels.data(), w * 3, w,
                        h);
  }
  m_bHasFrameRecevied = true;
  // Nothing comes back from the drawing, so the 0 below means that the picture was converted and
  // kept, even if the window turned out to be gone.
  DrawLastPicture();
  return 0;
}

int LegacyRenderView::Redraw() {
  if (!m_bHasFrameRecevied) return 0;
  DrawLastPicture();
  return 0;
}

void LegacyRenderView::DrawLastPicture() {
  std::lock_guard<std::mutex> drawing(LegacyDrawingMutex());
  std::lock_guard<std::mutex> lock(m_viewMutex);
  // Looked at again under m_viewMutex, because Update tested it without that lock.
  if (!m_bIsInitialized) return;
  int width = 0, height = 0;
  // The size is asked before the context is made current: OffscreenSurface replaces its pbuffer
  // inside QuerySize, and the new one is what must be bound.
  if (!m_surface->QuerySize(&width, &height) || width <= 0 || height <= 0) return;  // the window is gone
  CurrentScope current(*m_surface);
  if (!current.ok()) return;
  // The stored size starts at 0 x 0, so the first drawing also comes through here and gets its
  // projection. Hiding the text fields makes DrawTexts rasterise them again in this same pass.
  if (width != m_frameWidth || height != m_frameHeight) {  // reshape
    m_frameWidth = width;
    m_frameHeight = height;
    SetViewPort();
    RemoveAllOsd();
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, m_nTexture);
  int picWidth, picHeight;
  {
    // Held over the upload so that the size and the bytes belong to the same picture. GL has
    // copied the pixels when glTexImage2D returns, so the buffer may change afterwards.
    std::lock_guard<std::mutex> pixels(m_Mutex);
    picWidth = m_nPicWidth;
    picHeight = m_nPicHeight;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, picWidth, picHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, m_pPixels.data());
  }
  RECT pic{}, target{};
  m_pBaseRender->GetPicRectAndBltRect(pic, target, RECT{0, 0, width, height});
  // Only left and top are passed on, since DrawQuad uses them as equal margins on opposite sides.
  DrawQuad(target.left, target.top);
  DrawUserCallback(target.left, target.top);
  DrawTexts();
  if (!SameRect(pic, m_rectAdjustPic)) {  // the new projection applies from the next picture
    m_rectAdjustPic = pic;
    SetViewPort();
  }
  m_surface->SwapBuffers();
}

// The picture's top row (texture row 0) at the top of the view.
void LegacyRenderView::DrawQuad(int x, int y) {
  // The y axis points up here. In a view of 800 x 600 with x = 0 and y = 75, the quad covers 75 to
  // 525, and texture row 0 goes to 525, the upper edge.
  const float fw = (float)m_frameWidth, fh = (float)m_frameHeight;
  // By default GL multiplies the texture by the current colour. The draw callback shares this
  // context and may have left another one, which would tint the picture.
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f((float)x, (float)y);
  glTexCoord2f(0, 0);
  glVertex2f((float)x, fh - (float)y);
  glTexCoord2f(1, 0);
  glVertex2f(fw - (float)x, fh - (float)y);
  glTexCoord2f(1, 1);
  glVertex2f(fw - (float)x, (float)y);
  glEnd();
}

void LegacyRenderView::DrawUserCallback(int x, int y) {
  const CBaseRender::ViewState state = m_pBaseRender->GetViewState();
  if (!state.drawFun) return;
  // With the picture's texture unbound, shapes the callback draws do not take their colours from
  // it. The callback runs with the drawing mutex and m_viewMutex held, so it must not call Update,
  // Redraw or ReadPixels on this view.
  glBindTexture(GL_TEXTURE_2D, 0);
  state.drawFun(eglGetCurrentContext(), (unsigned)m_frameWidth, (unsigned)m_frameHeight, state.drawFunUser,
                (unsigned)x, (unsigned)y);
}

// Text fields follow their slot: a field is placed (text and frame from the
// record; font and colour only when it is first shown) when its slot comes
// into use or moves, and taken away when its slot is freed.
void LegacyRenderView::DrawTexts() {
  QVOsdInfo records[CBaseRender::kOsdCount];
  bool used[CBaseRender::kOsdCount];
  m_pBaseRender->GetAllOsdstring(records, used);
  for (int i = 0; i < CBaseRender::kOsdCount; ++i) {
    TextField& field = m_text[i];
    const QVOsdInfo& r = records[i];
    if (!used[i]) {
      // The texture name stays with the slot and is used again when the slot comes back.
      if (field.shown) field.shown = false, field.preX = 0, field.preY = 0;
      continue;
    }
    // Only the position is compared, so a new text at the same left and top does not cause a new
    // image.
    if (field.shown && r.left == field.preX && r.top == field.preY) continue;
    field.x = r.left;
    field.y = r.top;
    field.w = r.right - r.left;
    field.h = r.bottom - r.top;
    if (!field.shown) {
      std::memcpy(field.font, r.fontName, sizeof(field.font));
      // The copy takes a fixed number of bytes, and a name that fills them all would otherwise
      // have no end.
      field.font[sizeof(field.font) - 1] = '\0';
      field.fontSize = r.fontSize;
      field.red = r.red, field.green = r.green, field.blue = r.blue;
      field.shown = true;
    }
    field.preX = r.left;
    field.preY = r.top;
    // One zeroed byte more than the record's text, so a text without a terminator still ends.
    char text[sizeof(r.text) + 1] = {};
    std::memcpy(text, r.text, sizeof(r.text));
    QVOsdBitmap bitmap;
    QvRenderOsdText(field.font, field.fontSize, field.red, field.green, field.blue, text, field.w, field.h, bitmap);
    if (!field.texture) glGenTextures(1, &field.texture);
    glBindTexture(GL_TEXTURE_2D, field.texture);
    // A text image is normally drawn one texel to a pixel, so it needs no smoothing. GL's default
    // minifying filter expects mipmaps, and without them the texture would not be drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bitmap.width, bitmap.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bitmap.rgba.empty() ? nullptr : bitmap.rgba.data());
  }

  // Fields lie over the view in its own coordinates, whatever the zoom.
  glMatrixMode(GL_PROJECTION);
  // Saves the zoom projection, which the matching pop brings back for the next picture.
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, m_frameWidth, 0, m_frameHeight, -1, 1);
  // The bitmap's alpha is the glyph coverage, so blending leaves the picture visible between the
  // letters.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const TextField& field : m_text) {
    if (!field.shown || field.w <= 0 || field.h <= 0 || !field.texture) continue;
    const float left = (float)field.x, right = (float)(field.x + field.w);
    // Records count y downwards from the top, GL upwards from the bottom. In a view 600 high, y =
    // 20 and h = 30 give top 580 and bottom 550.
    const float top = (float)(m_frameHeight - field.y), bottom = top - (float)field.h;
    glBindTexture(GL_TEXTURE_2D, field.texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(left, top);
    glTexCoord2f(1, 0);
    glVertex2f(right, top);
    glTexCoord2f(1, 1);
    glVertex2f(right, bottom);
    glTexCoord2f(0, 1);
    glVertex2f(left, bottom);
    glEnd();
  }
  glDisable(GL_BLEND);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glBindTexture(GL_TEXTURE_2D, m_nTexture);
}

// Projection: the picture rectangle of the zoom fills the view.
void LegacyRenderView::SetViewPort() {
  // The quad keeps its place in view coordinates, and zooming only narrows the range projected.
  // For a 1920 x 1080 picture in a 960 x 540 view, the rectangle 480, 270, 1440, 810 gives 240 to
  // 720 across and 135 to 405 up, a zoom of two.
  const double fw = m_frameWidth, fh = m_frameHeight;
  glViewport(0, 0, m_frameWidth, m_frameHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const RECT& r = m_rectAdjustPic;
  const double W = m_nPicWidth, H = m_nPicHeight;
  // An empty rectangle would give glOrtho a range of no width, which GL rejects, and a picture
  // size of 0 would divide by zero. Both show the whole view instead.
  if (r.left == r.right || r.top == r.bottom || W == 0 || H == 0)
    glOrtho(0, fw, 0, fh, -1, 1);
  else
    glOrtho(r.left / W * fw, r.right / W * fw, (1 - r.bottom / H) * fh, (1 - r.top / H) * fh, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Clears only the shown state and last position; the textures remain. The caller holds
// m_viewMutex.
void LegacyRenderView::RemoveAllOsd() {
  for (TextField& field : m_text)
    if (field.shown) field.shown = false, field.preX = 0, field.preY = 0;
}

bool LegacyRenderView::ReadPixels(std::vector<uint8_t>& rgba, int* width, int* height) {
  std::lock_guard<std::mutex> lock(m_viewMutex);
  // The frame width is 0 until a first drawing has taken the surface's size, so there is nothing
  // to read before that.
  if (!m_bIsInitialized || m_frameWidth <= 0) return false;
  CurrentScope current(*m_surface);
  if (!current.ok() || !QvReadPixelsTopDown(m_frameWidth, m_frameHeight, rgba)) return false;
  if (width) *width = m_frameWidth;
  if (height) *height = m_frameHeight;
  return true;
}

int LegacyRenderView::ShownTextFields() const {
  std::lock_guard<std::mutex> lock(m_viewMutex);
  int n = 0;
  for (const TextField& field : m_text) n += field.shown ? 1 : 0;
  return n;
}
