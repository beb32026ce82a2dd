// libavcodec's H.264/H.265 decoder (the independent reference) and the
// reading of the simulator's channel pictures from what it decodes.
#pragma once

#include <cstdint>
#include <vector>

#include "devsim/DevSimPicture.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace devsimtest {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  devsim::PictureReading reading;
};

class TestDecoder {
 public:
  explicit TestDecoder(bool h265);
  ~TestDecoder();
  TestDecoder(const TestDecoder&) = delete;
  TestDecoder& operator=(const TestDecoder&) = delete;

  bool Ok() const { return m_ctx != nullptr; }
  // Decodes one access unit; the pictures it yields are appended to out.
  bool Decode(const std::vector<uint8_t>& au, std::vector<DecodedPicture>& out);
  bool Flush(std::vector<DecodedPicture>& out);

 private:
  bool Drain(std::vector<DecodedPicture>& out);

  AVCodecContext* m_ctx = nullptr;
  AVFrame* m_frame = nullptr;
  AVPacket* m_pkt = nullptr;
};

}  // namespace devsimtest
