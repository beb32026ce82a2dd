// Reassembly of packs from an untrusted device. The input is a run of
// packs, each a 12-byte pack header followed by its data (the header's
// PackSize, cut short by the end of the input); byte 0 chooses whether the
// assembler alone (without the completion check) or the preview path with
// its hold-back sees them. Every delivered frame is read whole, so a frame
// reported longer than its buffer shows up under AddressSanitizer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "sdk/net/msg/FrameAssembler.h"
#include "sdk/net/preview/PreviewFrameFlow.h"

using namespace qvnet;

namespace {

volatile uint8_t gSink = 0;

void ReadAll(const uint8_t* p, uint32_t n) {
  uint8_t x = 0;
  for (uint32_t i = 0; i < n; ++i) x ^= p[i];
  gSink = x;
}

class Sink : public PreviewFrameSink {
 public:
  explicit Sink(const FrameAssembler& a) : m_assembler(a) {}
  void OnFrame(uint8_t* frame, uint32_t bytes) override {
    if (bytes > m_assembler.Capacity()) std::abort();
    QVFrameHead head;
    std::memcpy(&head, frame, sizeof head);
    if (bytes <= kQVFrameHeadSize || uint64_t(head.FrameSize) + kQVFrameHeadSize > bytes) std::abort();
    ReadAll(frame, bytes);
  }
  void OnLostFrame(uint32_t) override {}
  void OnHeldFrameDiscarded(uint32_t) override {}

 private:
  const FrameAssembler& m_assembler;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool throughFlow = (data[0] & 1) != 0;
  ++data;
  --size;
  FrameAssembler assembler;
  Sink sink(assembler);
  PreviewFrameFlow flow(assembler, sink);
  while (size >= sizeof(PackHead)) {
    PackHead head;
    std::memcpy(&head, data, sizeof head);
    data += sizeof head;
    size -= sizeof head;
    if (head.PackSize > size) head.PackSize = static_cast<uint16_t>(size);
    if (throughFlow) {
      flow.AddPack(head, data);
    } else if (assembler.AddPack(head, data, FrameAssembler::Check::Off)) {
      if (assembler.FrameBytes() > assembler.Capacity()) std::abort();
      ReadAll(assembler.Frame(), assembler.FrameBytes());
    }
    data += head.PackSize;
    size -= head.PackSize;
  }
  return 0;
}
