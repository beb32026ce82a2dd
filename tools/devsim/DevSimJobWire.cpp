/*
 * Builds and sends the replies, unsolicited messages, frames and packs that the upgrade and
 * picture services put on a link. A frame or pack is a fixed header copied in front of the payload
 * bytes into one buffer.
 */
#include "devsim/DevSimJobWire.h"

#include <cstring>
#include <ctime>

#include "devsim/DevSimCore.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/base/QVFrameHead.h"

namespace devsim {

void RefuseJob(Link& link, const MsgHeadWrap& request, uint16_t code) {
  // The reply has to be sent before the close, or the client would not learn the code.
  link.Reply(request, code);
  link.CloseGracefully();
}

std::shared_ptr<Link> LoginOfSocket(Link& link) {
  // Several logins can match; the first one in the order of Links is taken, and null means that
  // none did.
  for (const std::shared_ptr<Link>& main : link.Core().Links(LinkKind::Main)) {
    if (!main->Alive() || main->Session() == 0) continue;
    if (main->HasEnvelope() ? (link.HasEnvelope() && link.User() == main->User()) : !link.HasEnvelope())
      return main;
  }
  return nullptr;
}

bool SendJobMsg(Link& link, uint16_t msgType, uint16_t subType, uint32_t seq, uint16_t ack,
                const std::vector<uint8_t>& body) {
  MsgHeadWrap head{};
  head.CodingExt = link.ReplyCoding();
  head.AckFlag = ack;
  head.MsgType = msgType;
  head.MsgSubType = subType;
  head.Seq = seq;
  return link.Send(head, body);
}

std::vector<uint8_t> StillFrame(const std::vector<uint8_t>& picture, StillFormat format, uint32_t channel,
                                uint32_t frameNo, uint64_t timeUs, int width, int height) {
  QVFrameHead head{};
  std::memcpy(head.FrameTag, "QVFm", 4);
  head.FrameType = kQVFrameI;
  head.EncodeType = format == StillFormat::Jpeg ? kStillEncodeJpeg : kStillEncodePng;
  // Only the low seven bits carry the channel, so 130 would become 2.
  head.ChannelFlags = static_cast<uint16_t>(channel & 0x7F);
  head.FrameNo = frameNo;
  // Counts the picture alone, without the header.
  head.FrameSize = static_cast<uint32_t>(picture.size());
  head.Time = timeUs;
  head.PlayTime = timeUs;
  head.VideoHead.Width = static_cast<uint16_t>(width);
  head.VideoHead.Height = static_cast<uint16_t>(height);
  std::vector<uint8_t> frame(sizeof head + picture.size());
  std::memcpy(frame.data(), &head, sizeof head);
  // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
  if (!picture.empty()) std::memcpy(frame.data() + sizeof head, picture.data(), picture.size());
  return frame;
}

std::vector<uint8_t> DataPack(uint8_t packType, const std::vector<uint8_t>& data) {
  PackHead head{};
  head.PackType = packType;
  head.PackNum = 1;
  // The size field has 16 bits, so `data` must not exceed 65535 bytes.
  head.PackSize = static_cast<uint16_t>(data.size());
  std::vector<uint8_t> pack(sizeof head + data.size());
  std::memcpy(pack.data(), &head, sizeof head);
  if (!data.empty()) std::memcpy(pack.data() + sizeof head, data.data(), data.size());
  return pack;
}

}  // namespace devsim
