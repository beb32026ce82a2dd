// The control messages of a playback waiting for its send task: copies of
// header and body on the SDK's closable queue, open while the stream is.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/base/ClosableQueue.h"
#include "sdk/net/msg/MsgHead.h"

namespace qvnet {

struct RecordPlayMessage {
  MsgHeadWrap head{};
  std::vector<uint8_t> body;

  // The header and a copy of bodyBytes bytes of the body.
  static RecordPlayMessage Copy(const MsgHeadWrap& head, const void* body, uint32_t bodyBytes) {
    RecordPlayMessage m;
    m.head = head;
    if (bodyBytes != 0)
      m.body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + bodyBytes);
    return m;
  }
};

using RecordPlayQueue = ClosableQueue<RecordPlayMessage>;

}  // namespace qvnet
