// The fisheye view of the renderer of the other application types
// (CSafariRender built fisheye-capable): it uploads each picture's Y, U and V
// planes into three textures and either draws them as a plain quad or hands
// the frame to a fisheye correction instance, which draws the dewarped
// combination from those textures. It also forwards fisheye mode changes and
// pointer and PTZ requests to that instance. All views of this kind draw one
// at a time (one process-wide drawing mutex), each with its own GL 3.2 core
// context on its surface.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/play/fisheye/QVFishEye.h"
#include "sdk/play/render/RenderView.h"

class CRenderSurface;

class FishEyeRenderView : public CPictureOnlyView {
 public:
  // Creates the plain program, the three plane textures (names 1, 2 and 3 of
  // the fresh context, where the correction samples them) and the quad.
  FishEyeRenderView(CBaseRender* renderer, std::unique_ptr<CRenderSurface> surface);
  // Releases the correction and every GL object in the view's context.
  ~FishEyeRenderView() override;
  FishEyeRenderView(const FishEyeRenderView&) = delete;
  FishEyeRenderView& operator=(const FishEyeRenderView&) = delete;

  // GL objects exist; a view that is not valid stays out of its renderer.
  bool IsValid() const { return m_bIsInitialized; }

  int Update(const QVDecFrame* picture) override;
  // Draws the last picture again from the textures (after a resize or an
  // expose); nothing before the first picture.
  int Redraw();
  // The first fisheye layout makes and initialises the correction (with the
  // layout held so far); every layout takes effect with the next frame.
  int FishSetMode(int mode) override;
  // 1 when the correction acted on the request, 0 when not, -1 without one.
  int FishControl(QVFishControlRequest* request) override;

  // The last drawn frame as RGBA rows, top row first (offscreen surfaces).
  bool ReadPixels(std::vector<uint8_t>& rgba, int* width, int* height);
  void* FishHandle() const;

 private:
  bool InitOpenGL();
  bool SetupProgram();
  bool SetupTextures();
  bool SetupVertices();
  bool Init(int width, int height);
  void DrawPlane(int sampler, int unit, const uint8_t* data, int width, int height, int stride);
  void UploadPlanes(const QVDecFrame& picture);
  int DrawFrame(const QVDecFrame* picture);
  void Reshape(int width, int height);
  void UnInit();

  CBaseRender* const m_pBaseRender;  // owns this view
  std::unique_ptr<CRenderSurface> m_surface;
  mutable std::mutex m_mutex;  // the view's context and everything below

  bool m_bIsInitialized = false;
  bool m_bHasFrameRecevied = false;
  unsigned m_nProgram = 0;
  unsigned m_nTextureYUV[3] = {0, 0, 0};
  int m_nPosition = -1;
  int m_nTexcoord = -1;
  int m_YSampler = -1;
  int m_USampler = -1;
  int m_VSampler = -1;
  unsigned VAO = 0;
  unsigned VBO = 0;
  int m_nPicWidth = 0;
  int m_nPicHeight = 0;
  std::vector<uint8_t> m_planeBuffer;  // U and V of a semi-planar picture, split
  void* m_pFishEyeHandle = nullptr;
  qvFISHEYE_COMB_TYPE_E m_preFishEyeType = FISH_COMB_OFF;
  qvFISHEYE_COMB_TYPE_E m_curFishEyeType = FISH_COMB_OFF;
  qvIMAGE_S m_stFishImgIn{};
  qvFISH_OUT_INFO_S m_stFishOutInfo{};
  float m_fWidth = 0;
  float m_fHeight = 0;
  bool m_reshaped = false;
};
