#include "devsim/DevSimJobWire.h"

#include <cstring>
#include <ctime>

#include "devsim/DevSimCore.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/base/QVFrameHead.h"

namespace devsim {

void RefuseJob(Link& link, const MsgHeadWrap& request, uint16_t code) {
  link.Reply(request, code);
  link.CloseGracefully();
}

std::shared_ptr<Link> LoginOfSocket(Link& link) {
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

bool DateTimeToSeconds(const uint8_t* p, int64_t& seconds) {
  const uint16_t year = LeU16(p);
  if (year < 1970 || year > 2099 || p[2] < 1 || p[2] > 12 || p[3] < 1 || p[3] > 31 || p[4] > 23 || p[5] > 59 ||
      p[6] > 59)
    return false;
  struct tm cal {};
  cal.tm_year = year - 1900;
  cal.tm_mon = p[2] - 1;
  cal.tm_mday = p[3];
  cal.tm_hour = p[4];
  cal.tm_min = p[5];
  cal.tm_sec = p[6];
  seconds = static_cast<int64_t>(timegm(&cal));
  return true;
}

void SecondsToDateTime(int64_t seconds, uint8_t* p) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm cal {};
  gmtime_r(&t, &cal);
  PutLeU16(p, static_cast<uint16_t>(cal.tm_year + 1900));
  p[2] = static_cast<uint8_t>(cal.tm_mon + 1);
  p[3] = static_cast<uint8_t>(cal.tm_mday);
  p[4] = static_cast<uint8_t>(cal.tm_hour);
  p[5] = static_cast<uint8_t>(cal.tm_min);
  p[6] = static_cast<uint8_t>(cal.tm_sec);
  p[7] = 0;
}

std::vector<uint8_t> StillFrame(const std::vector<uint8_t>& picture, StillFormat format, uint32_t channel,
                                uint32_t frameNo, uint64_t timeUs, int width, int height) {
  QVFrameHead head{};
  std::memcpy(head.FrameTag, "QVFm", 4);
  head.FrameType = kQVFrameI;
  head.EncodeType = format == StillFormat::Jpeg ? kStillEncodeJpeg : kStillEncodePng;
  head.ChannelFlags = static_cast<uint16_t>(channel & 0x7F);
  head.FrameNo = frameNo;
  head.FrameSize = static_cast<uint32_t>(picture.size());
  head.Time = timeUs;
  head.PlayTime = timeUs;
  head.VideoHead.Width = static_cast<uint16_t>(width);
  head.VideoHead.Height = static_cast<uint16_t>(height);
  std::vector<uint8_t> frame(sizeof head + picture.size());
  std::memcpy(frame.data(), &head, sizeof head);
  if (!picture.empty()) std::memcpy(frame.data() + sizeof head, picture.data(), picture.size());
  return frame;
}

std::vector<uint8_t> DataPack(uint8_t packType, const std::vector<uint8_t>& data) {
  PackHead head{};
  head.PackType = packType;
  head.PackNum = 1;
  head.PackSize = static_cast<uint16_t>(data.size());
  std::vector<uint8_t> pack(sizeof head + data.size());
  std::memcpy(pack.data(), &head, sizeof head);
  if (!data.empty()) std::memcpy(pack.data() + sizeof head, data.data(), data.size());
  return pack;
}

}  // namespace devsim
