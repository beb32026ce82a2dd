// The legacy view of the renderer of the other application types
// (CSafariRender without fisheye): fixed-function OpenGL in a legacy
// context. Each picture is converted to 24-bit RGB on the processor (libyuv)
// and drawn as one texture on a quad fitted by the renderer's proportion
// mode; the zoomed view area becomes the projection; the caller's draw
// function is called after the picture, and the renderer's on-screen texts
// are laid over it as text fields (rasterised once when a field is shown or
// moves). On this platform the picture is drawn on the thread that hands it
// over; all legacy views draw one at a time (one process-wide mutex).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/play/render/RenderView.h"

class CRenderSurface;

class LegacyRenderView : public CPictureOnlyView {
 public:
  LegacyRenderView(CBaseRender* renderer, std::unique_ptr<CRenderSurface> surface);
  ~LegacyRenderView() override;
  LegacyRenderView(const LegacyRenderView&) = delete;
  LegacyRenderView& operator=(const LegacyRenderView&) = delete;

  bool IsValid() const { return m_bIsInitialized; }

  // Converts the picture and draws it; -1 when the buffers cannot be prepared.
  int Update(const QVDecFrame* picture) override;
  // Draws the last converted picture again (after a resize or an expose).
  int Redraw();
  int FishSetMode(int) override { return -1; }
  int FishControl(QVFishControlRequest*) override { return -1; }

  bool ReadPixels(std::vector<uint8_t>& rgba, int* width, int* height);
  // Text fields currently laid over the picture (for tests).
  int ShownTextFields() const;

 private:
  // One text field per OSD slot.
  struct TextField {
    bool shown = false;
    int preX = 0, preY = 0;  // left and top where it was last placed
    int x = 0, y = 0, w = 0, h = 0;
    char font[24] = {};
    int fontSize = 0;
    uint8_t red = 0, green = 0, blue = 0;
    unsigned texture = 0;
  };

  bool InitOpenGL();
  bool Init(int width, int height);
  void DrawLastPicture();  // the last converted picture, with the texts and the user drawing
  void DrawQuad(int x, int y);
  void DrawUserCallback(int x, int y);
  void DrawTexts();
  void SetViewPort();
  void RemoveAllOsd();
  void UnInit();

  CBaseRender* const m_pBaseRender;  // owns this view
  std::unique_ptr<CRenderSurface> m_surface;
  mutable std::mutex m_viewMutex;  // the context, the text fields, the frame size

  bool m_bIsInitialized = false;
  std::atomic<bool> m_bHasFrameRecevied{false};
  unsigned m_nTexture = 0;
  int m_nPicWidth = 0;
  int m_nPicHeight = 0;
  std::mutex m_Mutex;  // m_pPixels and the picture size it holds
  std::vector<uint8_t> m_pPixels;  // R, G, B rows, width x 3 bytes each, top row first
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  RECT m_rectAdjustPic{0, 0, 0, 0};
  RECT m_rectRawPic{0, 0, 0, 0};
  std::array<TextField, CBaseRender::kOsdCount> m_text;
};
