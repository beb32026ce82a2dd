// Fuzz target of the fisheye control path: a combination, then any sequence
// of control requests (pointer, PTZ, events), patched attribute blocks
// committed through the interface, frames' control steps and transition
// advances. Whatever arrives, indices stay inside the blocks and nothing
// crashes (no GL is needed: the render range is kept without drawing).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sdk/play/fisheye/FishCorrect.h"
#include "sdk/play/fisheye/FishRules.h"
#include "sdk/play/fisheye/QVFishEye.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_pos >= m_size; }
  uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  // Copies up to n bytes (the rest stays as it was).
  void Bytes(void* out, size_t n) {
    const size_t k = n < m_size - m_pos ? n : m_size - m_pos;
    std::memcpy(out, m_data + m_pos, k);
    m_pos += k;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  void* handle = fishEyeCreate();
  CFishCorrect& fish = *static_cast<CFishCorrect*>(handle);
  fishEyeSetMode(handle, in.Byte() % 43);  // 41 (off) and one value beyond
  qvFISH_RENDER_RANGE_S range{0, 0, (float)(in.Byte() * 8), (float)(in.Byte() * 8)};
  fishEyeCorrect(handle, nullptr, nullptr, &range);
  for (int step = 0; step < 64 && !in.Empty(); ++step) {
    switch (in.Byte() % 5) {
      case 0: {
        QVFishControlRequest request{};
        in.Bytes(&request, sizeof(request));
        fishEyeUIControl(handle, request);
        break;
      }
      case 1: {  // a block of the current combination with some bytes changed
        qvFISHEYE_ATTR_S attr;
        fishEyeGetParam(handle, &attr);
        const size_t offset = ((size_t)in.Byte() << 8 | in.Byte()) % sizeof(attr);
        const size_t length = in.Byte() % 16;
        in.Bytes(reinterpret_cast<uint8_t*>(&attr) + offset, length < sizeof(attr) - offset ? length : 0);
        fishEyeSetParam(handle, &attr);
        break;
      }
      case 2: {  // one frame's control step
        qvFISHEYE_ATTR_S attr;
        if (fishEyeGetParam(handle, &attr)) fish.fishControlMove(attr, in.Byte() / 64.0);
        break;
      }
      case 3: {  // a frame's transition bookkeeping, on a copy
        qvFISHEYE_ATTR_S attr;
        if (fishEyeGetParam(handle, &attr) && attr.u8ViewNum > 0) FishAdvanceTransition(attr, in.Byte() % attr.u8ViewNum);
        fish.fishCorrectMatrix(&attr);
        break;
      }
      default:
        fishEyeSetMode(handle, in.Byte() % 43);
        break;
    }
  }
  fishEyeRealese(&handle);
  return 0;
}
