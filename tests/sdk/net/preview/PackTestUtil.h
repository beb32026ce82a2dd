// Frames and packs built by hand for the reassembly tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/net/msg/MsgHead.h"

namespace packtest {

using namespace qvnet;

struct Pack {
  PackHead head{};
  std::vector<uint8_t> data;
};

// A frame of `type` with `payloadBytes` payload bytes of a pattern that
// depends on frameNo, so that frames and their bytes differ.
inline std::vector<uint8_t> MakeFrame(uint8_t type, uint32_t frameNo, uint32_t payloadBytes) {
  const QVFrameHead h = QVMakeFrameHead(type, kQVVideoH264, frameNo, payloadBytes, 1000000ull + frameNo * 40000ull);
  std::vector<uint8_t> out(kQVFrameHeadSize + payloadBytes);
  std::memcpy(out.data(), &h, sizeof h);
  for (uint32_t i = 0; i < payloadBytes; ++i) out[kQVFrameHeadSize + i] = static_cast<uint8_t>(i * 7 + frameNo);
  return out;
}

// The frame cut as a device cuts it: chunks of 1400 (size class 0) or 8192
// (size class 1) bytes, the last one shorter.
inline std::vector<Pack> Cut(const std::vector<uint8_t>& frame, uint32_t chunk) {
  uint32_t frameNo = 0;
  std::memcpy(&frameNo, frame.data() + 8, 4);
  const size_t count = (frame.size() + chunk - 1) / chunk;
  std::vector<Pack> packs;
  for (size_t i = 0; i < count; ++i) {
    Pack p;
    p.head.CodingExt = chunk == 8192 ? 1 : 0;
    p.head.PackNum = static_cast<uint16_t>(count);
    p.head.FrameNo = frameNo;
    p.head.PackNo = static_cast<uint16_t>(i);
    const size_t offset = i * chunk;
    const size_t size = frame.size() - offset < chunk ? frame.size() - offset : chunk;
    p.head.PackSize = static_cast<uint16_t>(size);
    p.data.assign(frame.begin() + offset, frame.begin() + offset + size);
    packs.push_back(p);
  }
  return packs;
}

}  // namespace packtest
