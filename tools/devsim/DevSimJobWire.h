// Small pieces the upgrade and picture services share: refusals, the login
// a socket belongs to when its request carries no session value, messages
// the device sends on its own, and still pictures as frames
// and packs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "devsim/DevSimConfig.h"
#include "devsim/DevSimLink.h"
#include "devsim/DevSimRecordWire.h"  // DateTime fields

namespace devsim {

// Answers the request with `code` and closes the socket.
void RefuseJob(Link& link, const MsgHeadWrap& request, uint16_t code);

// For requests without a session value (time sync, thumbnails): a live
// login the socket may act for. On a socket that went through the handshake,
// a login of the same account; otherwise any live login that did not use the
// handshake.
std::shared_ptr<Link> LoginOfSocket(Link& link);

// A message of the device's own (not a reply), in the socket's coding.
bool SendJobMsg(Link& link, uint16_t msgType, uint16_t subType, uint32_t seq, uint16_t ack,
                const std::vector<uint8_t>& body);


// Encode types of still pictures in their frame headers.
constexpr uint8_t kStillEncodeJpeg = 5;
constexpr uint8_t kStillEncodePng = 1;

// A still picture as one 'I' frame (header and payload).
std::vector<uint8_t> StillFrame(const std::vector<uint8_t>& picture, StillFormat format, uint32_t channel,
                                uint32_t frameNo, uint64_t timeUs, int width, int height);
// A pack of `packType` carrying `data` (at most one pack's worth).
std::vector<uint8_t> DataPack(uint8_t packType, const std::vector<uint8_t>& data);

}  // namespace devsim
