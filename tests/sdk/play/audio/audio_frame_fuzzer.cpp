// Fuzz target: one received "A" frame (header and payload, with the byte
// count as received) through the playback path, twice so the second frame
// meets the state the first left; then the raw bytes through every decoder.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "sdk/play/audio/AudioRenderWrapper.h"
#include "sdk/play/seams/TestAudioBackend.h"
#include "sdk/play/audio/codec/g711.h"
#include "sdk/play/audio/codec/g726.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No output opens: no queue threads, every decoded chunk is dropped.
  static const std::shared_ptr<TestAudioBackend> backend = [] {
    auto b = std::make_shared<TestAudioBackend>();
    b->SetFailOutputOpen(true);
    return b;
  }();
  const std::vector<uint8_t> frame(data, data + size);  // exact size: ASan sees any over-read
  {
    AudioRenderWrapper wrapper(backend);
    const QVFrameHead* head = reinterpret_cast<const QVFrameHead*>(frame.data());
    wrapper.Update(size ? head : nullptr, frame.size());
    wrapper.Update(size ? head : nullptr, frame.size());
  }

  std::vector<int16_t> pcm(size * 4 + 8);
  g711_state_t g711;
  for (int law : {0, 1}) {
    g711_init(&g711, law);
    g711_decode(&g711, pcm.data(), frame.data(), static_cast<unsigned>(size));
  }
  for (int rate : {16000, 24000, 32000, 40000}) {
    for (int packing : {0, 1, 2}) {
      g726_state_t g726;
      g726_init(&g726, rate, 0, packing);
      g726_decode(&g726, pcm.data(), frame.data(), static_cast<int>(size));
      std::vector<uint8_t> coded(pcm.size());
      g726_encode(&g726, coded.data(), pcm.data(), static_cast<int>(size));
    }
  }
  return 0;
}
