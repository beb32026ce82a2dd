// The path of a live stream's packs to delivered frames, without the socket:
// the packs go through a FrameAssembler, and a completed frame is held back
// until the first pack of the next frame arrives, so that its header can be
// looked at first (an 'I' frame followed by a 'V' frame two or more numbers
// later is marked decode-only) and gaps in the 'P' frame numbers noticed.
// The gap check only reports; which frames are dropped is the assembler's
// rule. A held frame that the next data pack would overwrite without having
// started a new frame is discarded, never delivered half-overwritten.
#pragma once

#include <cstdint>

#include "sdk/net/msg/FrameAssembler.h"

namespace qvnet {

class PreviewFrameSink {
 public:
  // One complete frame (header and payload) and its assembled byte count;
  // the memory is the assembler's and valid only during the call.
  virtual void OnFrame(uint8_t* frame, uint32_t bytes) = 0;
  // A 'P' frame did not follow the previous video frame without a gap (or no
  // 'I' frame came yet).
  virtual void OnLostFrame(uint32_t frameNo) = 0;
  // A held frame was dropped: the next pack did not begin with a frame header.
  virtual void OnHeldFrameDiscarded(uint32_t frameNo) = 0;

 protected:
  virtual ~PreviewFrameSink() = default;
};

class PreviewFrameFlow {
 public:
  PreviewFrameFlow(FrameAssembler& assembler, PreviewFrameSink& sink) : m_assembler(assembler), m_sink(sink) {}

  void AddPack(const PackBuf& pack) { AddPack(pack.head, pack.PackData()); }
  void AddPack(const PackHead& head, const uint8_t* data);

  bool Holding() const { return m_held; }

 private:
  void DeliverHeld(const uint8_t* nextFrameStart);

  FrameAssembler& m_assembler;
  PreviewFrameSink& m_sink;
  bool m_held = false;
  bool m_lost = true;
  uint32_t m_lastFrameNo = 0;
};

// A pack that begins a frame: at least a frame header's worth of data,
// starting with the tag "QVFm".
bool PackStartsFrame(const PackHead& head, const uint8_t* data);

}  // namespace qvnet
