// Search and setup reply datagrams from any host. The first four bytes give
// the request's Seq (type 625 and 13); the rest is the datagram, in a buffer
// of exactly its size.
#include <cstdint>
#include <cstring>
#include <vector>

#include "sdk/net/lan/LanMsg.h"

using namespace qvnet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  MsgHeadWrap request{};
  std::memcpy(&request.Seq, data, 4);
  std::vector<uint8_t> datagram(data + 4, data + size);
  const uint8_t* p = datagram.empty() ? nullptr : datagram.data();
  request.MsgType = 625;
  SearchDevRsp dev;
  if (TakeSearchReply(p, datagram.size(), request, dev)) {
    volatile size_t n = std::strlen(dev.ip) + std::strlen(dev.mac) + std::strlen(dev.name) + std::strlen(dev.p2pId) +
                        std::strlen(dev.version) + std::strlen(dev.devTypeText);
    (void)n;
  }
  request.MsgType = 13;
  uint16_t ack = 0;
  TakeSetupReply(p, datagram.size(), request, "12", &ack);
  return 0;
}
