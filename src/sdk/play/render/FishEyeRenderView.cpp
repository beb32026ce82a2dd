/*
 * Draws decoded pictures in a GL context of its own, either as a flat quad or through the fisheye
 * correction. Update and Redraw both end in DrawFrame, which follows the surface's size, uploads
 * the planes when there is a picture, draws and swaps. The textures keep the last picture, which
 * is what lets Redraw work without one. A mode set through FishSetMode is only stored and reaches
 * the correction with the next picture. Where both locks are needed, the process-wide drawing
 * mutex is taken before the view's own.
 */
#include "sdk/play/render/FishEyeRenderView.h"

#include <cstring>

#include "libyuv/planar_functions.h"
#include "sdk/play/gl/GlApi.h"
#include "sdk/play/render/GlDrawables.h"
#include "sdk/play/render/RenderSurface.h"

namespace {

// Fisheye views draw one at a time: the correction's renderer keeps GL state
// across its passes.
std::mutex& FishEyeDrawingMutex() {
  // A function-local static is constructed on first use, even when several threads arrive
  // together. Take this mutex before a view's m_mutex; the opposite order in one place could
  // deadlock with DrawFrame.
  static std::mutex mutex;
  return mutex;
}

const char kPlainVertex[] =
    "#version 150\nin vec2 position;\nin vec2 texcoord;\nout vec2 v_texcoord;\nvoid main() {\n"
    "    gl_Position = vec4(position.x, position.y, 0.0, 1.0);\n    v_texcoord = texcoord;\n}\n";

// The picture's first row at the top.
const float kQuad[16] = {-1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0, -1, 1, 0, 0};

}  // namespace

FishEyeRenderView::FishEyeRenderView(CBaseRender* renderer, std::unique_ptr<CRenderSurface> surface)
    : m_pBaseRender(renderer), m_surface(std::move(surface)) {
  if (!m_surface || !m_surface->IsValid()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  CurrentScope current(*m_surface);
  // UnInit also clears up a partial setup, since it skips names that are still 0. m_bIsInitialized
  // then stays false and DrawFrame returns -1.
  if (current.ok() && !InitOpenGL()) UnInit();
}

FishEyeRenderView::~FishEyeRenderView() {
  std::lock_guard<std::mutex> drawing(FishEyeDrawingMutex());
  std::lock_guard<std::mutex> lock(m_mutex);
  UnInit();
}

bool FishEyeRenderView::InitOpenGL() {
  glDisable(GL_DITHER);
  // The first textures of the fresh context: names 1, 2 and 3.
  if (!SetupProgram() || !SetupTextures() || !SetupVertices()) return false;
  glUseProgram(m_nProgram);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  m_bIsInitialized = true;
  return true;
}

bool FishEyeRenderView::SetupProgram() {
  m_nProgram = QvBuildProgram(kPlainVertex, QvFragmentShaderText(kQvDrawableYuv));
  if (!m_nProgram) return false;
  m_nPosition = glGetAttribLocation(m_nProgram, "position");
  m_nTexcoord = glGetAttribLocation(m_nProgram, "texcoord");
  m_YSampler = glGetUniformLocation(m_nProgram, "s_textureY");
  m_USampler = glGetUniformLocation(m_nProgram, "s_textureU");
  m_VSampler = glGetUniformLocation(m_nProgram, "s_textureV");
  // A location is -1 when the linked program has no active input of that name, so a missing one
  // fails the setup here instead of giving a blank picture later.
  return m_nPosition >= 0 && m_nTexcoord >= 0 && m_YSampler >= 0 && m_USampler >= 0 && m_VSampler >= 0;
}

bool FishEyeRenderView::SetupTextures() {
  glGenTextures(3, m_nTextureYUV);
  for (int i = 0; i < 3; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(GL_TEXTURE_2D, m_nTextureYUV[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glActiveTexture(GL_TEXTURE0);
  return true;
}

bool FishEyeRenderView::SetupVertices() {
  glGenVertexArrays(1, &VAO);
  if (!VAO) return false;
  glGenBuffers(1, &VBO);
  if (!VBO) {
    glDeleteVertexArrays(1, &VAO);
    VAO = 0;
    return false;
  }
  glBindVertexArray(VAO);
  glBindBuffer(GL_ARRAY_BUFFER, VBO);
  glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray((GLuint)m_nPosition);
  // A vertex is four floats, x, y, u and v, hence the stride of 16 bytes; the texture coordinates
  // start after two floats, at byte 8. The vertex array remembers this layout together with the
  // buffer bound now.
  glVertexAttribPointer((GLuint)m_nPosition, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  glEnableVertexAttribArray((GLuint)m_nTexcoord);
  glVertexAttribPointer((GLuint)m_nTexcoord, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
  return true;
}

void FishEyeRenderView::UnInit() {
  if (!m_surface || !m_surface->IsValid()) return;
  // GL names belong to the context that made them, so it has to be current before anything is
  // deleted.
  CurrentScope current(*m_surface);
  if (!current.ok()) return;
  fishEyeRealese(&m_pFishEyeHandle);
  if (m_nProgram) glDeleteProgram(m_nProgram);
  for (unsigned& t : m_nTextureYUV) {
    if (t) glDeleteTextures(1, &t);
    t = 0;
  }
  if (VBO) glDeleteBuffers(1, &VBO);
  if (VAO) glDeleteVertexArrays(1, &VAO);
  m_nProgram = VBO = VAO = 0;
  m_planeBuffer.clear();
  m_bHasFrameRecevied = false;
  m_bIsInitialized = false;
}

void FishEyeRenderView::Reshape(int width, int height) {
  glViewport(0, 0, width, height);
  m_fWidth = (float)width;
  m_fHeight = (float)height;
  m_reshaped = true;
}

bool FishEyeRenderView::Init(int width, int height) {
  // Texture storage is laid out again only when the picture size changes. A 1920x1080 picture gets
  // a Y plane of 1920x1080 and U and V planes of 960x540 each.
  if (width != m_nPicWidth || height != m_nPicHeight) {
    m_nPicWidth = width;
    m_nPicHeight = height;
    for (int i = 0; i < 3; ++i) {
      const int w = i == 0 ? width : width / 2, h = i == 0 ? height : height / 2;
      glActiveTexture(GL_TEXTURE0 + i);
      glBindTexture(GL_TEXTURE_2D, m_nTextureYUV[i]);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    }
    glActiveTexture(GL_TEXTURE0);
  }
  // The mode waiting since FishSetMode is applied here, inside a drawing pass with the context
  // current. Redraw doesn't come through here, so it keeps the mode of the last picture.
  if (m_curFishEyeType != m_preFishEyeType) {
    m_preFishEyeType = m_curFishEyeType;
    if (m_pFishEyeHandle) fishEyeSetMode(m_pFishEyeHandle, m_preFishEyeType);
  }
  return true;
}

// Uploads one plane and draws nothing: the sampler is pointed at the texture unit and the texture
// of the same index is filled. The program must be in use before glUniform1i, which acts on the
// current program.
void FishEyeRenderView::DrawPlane(int sampler, int unit, const uint8_t* data, int width, int height, int stride) {
  glUseProgram(m_nProgram);
  glUniform1i(sampler, unit);
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, m_nTextureYUV[unit]);
  // The row length counts pixels, which equal bytes in a one-channel plane. With a width of 1918
  // and a stride of 1920, GL skips two bytes after each row. It goes back to 0 afterwards because
  // the setting belongs to the context and would skew the next tightly packed upload.
  if (stride != width) glPixelStorei(GL_UNPACK_ROW_LENGTH, stride);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, data);
  if (stride != width) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void FishEyeRenderView::UploadPlanes(const QVDecFrame& p) {
  const int cw = p.width / 2, ch = p.height / 2;
  const uint8_t* u = p.pU;
  const uint8_t* v = p.pV;
  int uvStride = p.uvStride;
  if (!v) {  // semi-planar: the spare plane buffer holds U then V
    // Both halves share one buffer: for 1920x1080 it takes 960 * 540 * 2 = 1036800 bytes, with V
    // starting at 518400. The buffer is a member, so later pictures of the same size reuse its
    // memory.
    m_planeBuffer.resize((size_t)cw * ch * 2);
    libyuv::SplitUVPlane(p.pU, p.uvStride, m_planeBuffer.data(), cw, m_planeBuffer.data() + (size_t)cw * ch, cw,
                         cw, ch);
    u = m_planeBuffer.data();
    v = u + (size_t)cw * ch;
    uvStride = cw;
  }
  // With GL's default alignment of 4, rows whose length isn't a multiple of four would be read as
  // if padded.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  DrawPlane(m_YSampler, 0, p.pY, p.width, p.height, p.yStride);
  DrawPlane(m_USampler, 1, u, cw, ch, uvStride);
  DrawPlane(m_VSampler, 2, v, cw, ch, uvStride);
  glActiveTexture(GL_TEXTURE0);
}

int FishEyeRenderView::DrawFrame(const QVDecFrame* picture) {
  std::lock_guard<std::mutex> drawing(FishEyeDrawingMutex());
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_bIsInitialized) return -1;
  // Before the first picture the textures hold nothing to show, so a redraw succeeds without
  // touching the surface.
  if (!picture && !m_bHasFrameRecevied) return 0;
  int width = 0, height = 0;
  if (!m_surface->QuerySize(&width, &height) || width <= 0 || height <= 0) return 0;  // the window is gone
  CurrentScope current(*m_surface);
  if (!current.ok()) return -1;
  // The surface size is compared on each frame, so a resize needs no separate call; m_reshaped
  // forces the first pass through.
  if (!m_reshaped || (float)width != m_fWidth || (float)height != m_fHeight) Reshape(width, height);

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (picture) {
    if (!Init(picture->width, picture->height)) return -1;
    m_bHasFrameRecevied = true;
    UploadPlanes(*picture);
    // Runs with both mutexes held. They aren't recursive, so SetPicSize must not call back into a
    // method of this view that locks.
    m_pBaseRender->SetPicSize(picture->width, picture->height);
  }

  glBindVertexArray(VAO);
  // Tests the mode already applied in Init, not the one last requested, so the branch taken agrees
  // with the mode the correction was given.
  if (m_pFishEyeHandle && m_preFishEyeType >= FISH_COMB_FIRST && m_preFishEyeType <= FISH_COMB_LAST) {
    qvFISH_RENDER_RANGE_S range{0, 0, m_fWidth, m_fHeight};
    fishEyeCorrect(m_pFishEyeHandle, &m_stFishImgIn, &m_stFishOutInfo, &range);
    glViewport(0, 0, width, height);  // the passes leave the last view's viewport
  } else {
    // The correction (if it drew before) changed the bindings: set ours again.
    glDisable(GL_CULL_FACE);
    glUseProgram(m_nProgram);
    glBindVertexArray(VAO);
    for (int i = 0; i < 3; ++i) {
      glActiveTexture(GL_TEXTURE0 + i);
      glBindTexture(GL_TEXTURE_2D, m_nTextureYUV[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(m_YSampler, 0);
    glUniform1i(m_USampler, 1);
    glUniform1i(m_VSampler, 2);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  }
  m_surface->SwapBuffers();
  return 0;
}

int FishEyeRenderView::Update(const QVDecFrame* picture) {
  if (!picture || !QvPictureUsable(*picture)) return -1;
  return DrawFrame(picture);
}

int FishEyeRenderView::Redraw() { return DrawFrame(nullptr); }

int FishEyeRenderView::FishSetMode(int mode) {
  std::lock_guard<std::mutex> drawing(FishEyeDrawingMutex());
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_bIsInitialized) return -1;
  // The instance is created on the first call and initialised with the mode held before this one.
  // The new mode is stored below, and Init passes it on at the next picture because it then
  // differs from m_preFishEyeType.
  if (!m_pFishEyeHandle) {
    CurrentScope current(*m_surface);
    if (!current.ok()) return -1;
    m_pFishEyeHandle = fishEyeCreate();
    if (!m_pFishEyeHandle) return -1;
    qvFISH_INTRIC_PARA_S para{{1.0f, 1.0f, 1.0f}, 0.0f, 0};
    fishEyeInit(m_pFishEyeHandle, &para, m_curFishEyeType);
  }
  m_curFishEyeType = mode;
  return 0;
}

int FishEyeRenderView::FishControl(QVFishControlRequest* request) {
  // Only the view's own mutex is taken, so a request waits for this view's frame but not for other
  // views drawing.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pFishEyeHandle) return -1;
  if (!request) return 0;
  return fishEyeUIControl(m_pFishEyeHandle, *request) ? 1 : 0;
}

bool FishEyeRenderView::ReadPixels(std::vector<uint8_t>& rgba, int* width, int* height) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The size comes from the last Reshape, so at least one frame must have got that far.
  if (!m_bIsInitialized || !m_reshaped) return false;
  CurrentScope current(*m_surface);
  if (!current.ok()) return false;
  const int w = (int)m_fWidth, h = (int)m_fHeight;
  if (!QvReadPixelsTopDown(w, h, rgba)) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

void* FishEyeRenderView::FishHandle() const {
  // The lock covers reading the pointer only. The view still owns the instance and releases it in
  // UnInit, so the caller must not use it beyond the view's life.
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pFishEyeHandle;
}
