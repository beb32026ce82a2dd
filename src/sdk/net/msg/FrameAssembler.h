// Puts the packs of a media stream back together into frames: the 40-byte
// QVFrameHead followed by its payload, in one buffer that is reused frame
// after frame (grown in 64 KiB steps, never shrunk). Every stream-carrying
// session runs one per receive loop.
//
// Pack i of a frame carries the bytes at i x chunk, where the chunk is 8192
// bytes when the pack header's size-class bits are set and 1400 when they
// are 0. Packs come from the device, so none of their numbers is trusted:
//  - the frame's PackNum and chunk are fixed by the pack that begins it; a
//    later pack that disagrees, a PackNo outside the frame or a PackSize
//    larger than the chunk abandons the frame;
//  - every copy stays inside PackNum x chunk bytes, which the buffer holds;
//  - a pack that arrives twice is not counted twice;
//  - a frame needing more than 16 MiB is not built;
//  - a frame that cannot complete is dropped as a whole: its remaining packs
//    are ignored until the next frame begins;
//  - after a complete frame the next pack begins a new frame, whatever its
//    number.
// With the completion check, a frame is reported only when its header has
// the tag "QVFm" and the bytes its FrameSize claims arrived. A lost frame
// that was (or may have been) an 'I' or 'V' frame makes the assembler drop
// frames until the next 'I' or 'V' frame.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sdk/base/QVFrameHead.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/MsgHead.h"

namespace qvnet {

class FrameAssembler {
 public:
  static constexpr uint32_t kSmallChunkBytes = 1400;
  static constexpr uint32_t kLargeChunkBytes = 8192;
  static constexpr uint32_t kMaxFrameBytes = 16u * 1024u * 1024u;
  static constexpr uint32_t kGrowStepBytes = 65536;

  // Whether a completed frame is also checked (its size against its header,
  // and the drop rule after a lost key frame) before it is reported.
  enum class Check { Off, On };

  FrameAssembler() = default;
  FrameAssembler(const FrameAssembler&) = delete;
  FrameAssembler& operator=(const FrameAssembler&) = delete;

  // Adds one received pack; `data` holds its PackSize bytes (after the
  // extension). True when a complete, acceptable frame is in the buffer.
  bool AddPack(const PackHead& head, const uint8_t* data, Check check);
  bool AddPack(const PackBuf& pack, Check check) { return AddPack(pack.head, pack.PackData(), check); }

  // The frame last reported complete: header and payload, valid until the
  // next AddPack. Frame() may be changed in place (the decode-only flag).
  uint8_t* Frame() { return m_buffer.get(); }
  const uint8_t* Frame() const { return m_buffer.get(); }
  // Bytes of the frame that arrived without a gap from its start.
  uint32_t FrameBytes() const { return m_frameBytes; }

  bool Broken() const { return m_broken; }
  uint32_t LastGoodFrameNo() const { return m_lastGoodFrameNo; }
  uint32_t Capacity() const { return m_capacity; }

  // Frees the buffer (end of a receive loop); the next pack begins afresh.
  void Release();

 private:
  struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
  };

  bool BeginFrame(const PackHead& head, const uint8_t* data, uint32_t chunk);
  // The frame being built cannot complete: ignore the rest of its packs.
  void LoseFrame(bool mayBeKeyFrame);
  bool HeaderMayBeKeyFrame() const;
  bool Complete(Check check);

  std::unique_ptr<uint8_t, FreeDeleter> m_buffer;
  uint32_t m_capacity = 0;

  bool m_restart = true;         // the next data pack begins a new frame
  bool m_dropping = false;       // the current frame was given up
  bool m_broken = false;         // a key frame was lost: wait for the next one
  bool m_headerValid = false;    // pack 0 of the current frame has arrived
  uint32_t m_frameId = 0;        // the pack header's frame number
  uint32_t m_lastGoodFrameNo = 0;
  uint32_t m_chunk = kSmallChunkBytes;
  uint16_t m_packCount = 0;
  uint16_t m_packsRemaining = 0;
  uint32_t m_bytes = 0;          // payload bytes of distinct packs
  uint32_t m_gapAt = UINT32_MAX; // end of the first short pack before the last one
  uint32_t m_frameBytes = 0;
  std::vector<uint64_t> m_received;  // one bit per PackNo
};

}  // namespace qvnet
