// The H.265 decoder kit class (encode type 7). The kit itself is replaced by
// libavcodec's HEVC decoder; the class keeps the kit's rules: a picture size
// is required at Init, and large high-frame-rate pictures are decoded with
// the kit's threaded mode unless the application type is 1.
#pragma once

#include <atomic>

#include "sdk/play/decoder/AvCodecDecoder.h"

class CHisi265Decoder : public CAvCodecDecoder {
 public:
  CHisi265Decoder();
  ~CHisi265Decoder() override;

  int Init(const QVFrameHead* frame) override;
  int UnInit() override;

  static int LoadDll(const char* path);
  static int UnLoadDll();
  // The application type given to the player at start.
  static void SetApplicationType(int appType);

  // Whether the threaded mode is chosen for this picture format.
  static bool WantsThreadedMode(int width, int height, int frameRate);
  bool IsThreaded() const { return m_threaded; }

 private:
  static std::atomic<int> s_app_type;
  bool m_threaded = false;
};
