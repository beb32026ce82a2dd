/*
 * Moves messages, media frames and packs over one socket and applies the message coding. SendMsg
 * builds a message in one buffer, encodes it in place and sends it; RecvMsg reads from a stream or
 * a datagram, descrambles, then opens an envelope. Both directions share the envelope key, while
 * m_codingMode steers sending only: the first send sets it from its header and SetModeFromReply
 * can replace it. Frames, packs and raw sends bypass this coding.
 */
#include "sdk/net/msg/QVSyncSocketWrapper.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgLog.h"
#include "sdk/net/msg/MsgScramble.h"

namespace qvnet {

namespace {

constexpr size_t kSendHeadRoom = 40;   // room to prefix the envelope's outer header
// Sized for the larger case, a datagram's whole header plus its extension. The 252 must not be
// less than the largest ExtensionBytes() result, or the copies into the span arrays would overrun.
constexpr size_t kMaxScrambleSpan = sizeof(MsgHeadWrap) + 252;

// The capability block that ends the first message of a socket when asked.
void WriteCapabilityBlock(uint8_t* p) {
  // Bytes not set below go out as zero; the first field is the block's own length.
  std::memset(p, 0, kCapabilityBlockBytes);
  PutLeU32(p, kCapabilityBlockBytes);
  p[4] = 0x54;
  p[5] = 0x45;
  p[6] = 0x44;
  p[7] = 0x44;
  PutLeU32(p + 8, 3);
}

uint8_t* HeadBytes(MsgHeadWrap& head) { return reinterpret_cast<uint8_t*>(&head); }

}  // namespace

// The owner may be null, in which case SendAndRecvMsg does no login. Otherwise it must outlive the
// calls that log in through it.
QVSyncSocketWrapper::QVSyncSocketWrapper(QVSocketOwner* owner) : m_owner(owner) {}

QVSyncSocketWrapper::~QVSyncSocketWrapper() { m_envelopeKey.Wipe(); }

int QVSyncSocketWrapper::SendMsg(const MsgHeadWrap& head, const void* payload, QVCapabilityBlock capability,
                                 uint32_t chunkSize, uint32_t chunkDelayMs) {
  if (Fd() < 0 || (head.MsgSize != 0 && !payload)) return 0;
  MsgHeadWrap h = head;
  h.CodingExt &= kCodingMask;  // messages sent by this side never carry an extension
  const bool first = m_firstSend;
  // Later messages ignore the request, so the block can only travel with the first one.
  const bool withCapability = first && capability == QVCapabilityBlock::Request;
  if (withCapability) h.MsgSize += kCapabilityBlockBytes;
  if (h.MsgSize < head.MsgSize) return 0;  // wrapped

  uint32_t mode;
  // The first message sets the mode from its own header, replacing any mode stored earlier; it can
  // therefore never go out in an envelope.
  if (first) {
    mode = h.Coding() != 0 ? kQVCodingScrambled : kQVCodingPlain;
    m_codingMode.store(mode);
  } else {
    mode = m_codingMode.load();
  }
  const bool envelope = !first && mode == kQVCodingEnvelope;
  // The inner message is sealed whole instead of scrambled, so its header must not announce a
  // coding.
  if (envelope) h.CodingExt &= static_cast<uint8_t>(~kCodingMask);
  // Counts plain and scrambled messages too, and a send that fails further down still uses up its
  // number.
  ++m_envelopeCounter;

  const size_t blockBytes = envelope ? kEnvelopeBlockBytes : 0;
  const size_t messageBytes = sizeof(MsgHeadWrap) + static_cast<size_t>(h.MsgSize);
  if (envelope && blockBytes + messageBytes > UINT32_MAX) return 0;
  // The layout is head room, envelope block (if any), message. The outer header can then be put in
  // front without moving anything.
  std::vector<uint8_t> out(kSendHeadRoom + blockBytes + messageBytes);
  uint8_t* msg = out.data() + kSendHeadRoom + blockBytes;
  std::memcpy(msg, &h, sizeof h);
  if (head.MsgSize) std::memcpy(msg + sizeof h, payload, head.MsgSize);
  if (withCapability) WriteCapabilityBlock(msg + sizeof h + head.MsgSize);

  const uint8_t* start = msg;
  size_t length = messageBytes;
  if (mode == kQVCodingScrambled) {
    // Header and payload are separate spans, each with its own carry, because a receiver needs
    // MsgSize from the header before it can take the payload.
    Scramble(msg + kMsgHeadScrambleOffset, kMsgHeadScrambleBytes);
    if (h.MsgSize) Scramble(msg + sizeof h, h.MsgSize);
  } else if (envelope) {
    uint8_t* region = out.data() + kSendHeadRoom;
    const size_t regionBytes = blockBytes + messageBytes;
    MsgHeadWrap outer{};
    outer.MsgType = kMsgTypeEnvelope;
    outer.MsgSize = static_cast<uint32_t>(regionBytes);
    outer.Seq = m_envelopeCounter;
    std::memcpy(region - sizeof outer, &outer, sizeof outer);
    // Only the region is sealed; the outer header stays readable, as the receiver needs its type
    // and size to fetch the rest.
    if (!EnvelopeSeal(m_envelopeKey, m_envelopeCounter, region, regionBytes)) return 0;
    start = region - sizeof outer;
    length = sizeof outer + regionBytes;
  }

  auto sendPart = [this](const uint8_t* p, size_t n) { return IsTcp() ? Send(p, n) : SendTo(p, n); };
  // Pacing needs both values. With length 2500 and chunkSize 1000 the loop sends 1000 twice,
  // pausing after each, and the final send below takes the last 500.
  if (chunkSize != 0 && chunkDelayMs != 0) {
    while (length > chunkSize) {
      if (!sendPart(start, chunkSize)) return 0;
      start += chunkSize;
      length -= chunkSize;
      std::this_thread::sleep_for(std::chrono::milliseconds(chunkDelayMs));
    }
  }
  return sendPart(start, length) ? 1 : 0;
}

// After a return of 0 the buffer may hold part of a message, so callers must not use it.
int QVSyncSocketWrapper::RecvMsg(MsgBuf& buf) {
  buf.Clear();
  if (Fd() < 0) return 0;
  if (!(IsTcp() ? RecvStreamMsg(buf) : RecvDatagramMsg(buf))) return 0;
  if (buf.head.MsgType == kMsgTypeEnvelope && !EnvelopeOpen(m_envelopeKey, buf)) return 0;
  return 1;
}

int QVSyncSocketWrapper::RecvStreamMsg(MsgBuf& buf) {
  if (!Recv(&buf.head, sizeof buf.head)) return 0;
  // Byte 0 is never scrambled, so the extension length is known at once.
  const uint32_t ext = buf.head.ExtensionBytes();
  const bool scrambled = buf.head.Coding() == kCodingScrambled;
  if (!Recv(buf.data, ext)) return 0;
  if (scrambled) {
    // Header bytes 2-15 and the extension are one span.
    uint8_t span[kMaxScrambleSpan];
    std::memcpy(span, HeadBytes(buf.head) + kMsgHeadScrambleOffset, kMsgHeadScrambleBytes);
    std::memcpy(span + kMsgHeadScrambleBytes, buf.data, ext);
    Descramble(span, kMsgHeadScrambleBytes + ext);
    std::memcpy(HeadBytes(buf.head) + kMsgHeadScrambleOffset, span, kMsgHeadScrambleBytes);
    std::memcpy(buf.data, span + kMsgHeadScrambleBytes, ext);
  }
  const MsgHeadWrap& head = buf.head;
  // Checked before ReservePayload so that a received number cannot demand a huge buffer. The
  // payload stays unread, which leaves the stream in the middle of a message.
  if (head.MsgSize > kMsgMaxPayloadBytes) {
    MsgLogf(MsgLogKind::Diagnostic,
            "**************Msgbuf is not big enough, and data is too big(%d), type:%d, sub type:%d, size:%d, "
            "seq:%d\n",
            static_cast<int>(head.MsgSize), head.MsgType, head.MsgSubType, static_cast<int>(head.MsgSize),
            static_cast<int>(head.Seq));
    return 0;
  }
  if (!buf.ReservePayload(ext, head.MsgSize)) return 0;
  if (!Recv(buf.Payload(), head.MsgSize)) return 0;
  if (scrambled && head.MsgSize) Descramble(buf.Payload(), head.MsgSize);
  return 1;
}

int QVSyncSocketWrapper::RecvDatagramMsg(MsgBuf& buf) {
  size_t size = sizeof buf.data;
  if (!RecvFrom(buf.data, &size)) return 0;
  if (size < sizeof buf.head) return 0;
  std::memcpy(&buf.head, buf.data, sizeof buf.head);
  const size_t body = size - sizeof buf.head;
  // The ranges can overlap, hence memmove. With a 16-byte header and a 100-byte datagram, 84 bytes
  // move to the front and the leftover bytes 84 to 99 are cleared.
  std::memmove(buf.data, buf.data + sizeof buf.head, body);
  std::memset(buf.data + body, 0, sizeof buf.head);
  const uint32_t ext = buf.head.ExtensionBytes();
  // Keeps the unsigned body - ext below from wrapping.
  if (body < ext) return 0;
  const bool scrambled = buf.head.Coding() == kCodingScrambled;
  if (scrambled) {
    // Datagrams are scrambled from byte 0: header and extension as one span.
    uint8_t span[kMaxScrambleSpan];
    std::memcpy(span, &buf.head, sizeof buf.head);
    std::memcpy(span + sizeof buf.head, buf.data, ext);
    Descramble(span, sizeof buf.head + ext);
    std::memcpy(&buf.head, span, sizeof buf.head);
    std::memcpy(buf.data, span + sizeof buf.head, ext);
  }
  // The datagram must hold exactly what its header declares.
  if (buf.head.MsgSize != body - ext) {
    MsgLogf(MsgLogKind::Diagnostic, "***Invalid datagram, length:%u, MsgSize:%u, type:%u, sub type:%u***\n",
            static_cast<unsigned>(size), buf.head.MsgSize, buf.head.MsgType, buf.head.MsgSubType);
    return 0;
  }
  if (scrambled && buf.head.MsgSize) Descramble(buf.data + ext, buf.head.MsgSize);
  return 1;
}

// The frame's data must directly follow its head in memory, as both are cut up as one run. A
// failure midway leaves the earlier packs already sent.
int QVSyncSocketWrapper::SendFrame(const QVFrameHead* frame) {
  if (!frame || Fd() < 0) return 0;
  const auto* run = reinterpret_cast<const uint8_t*>(frame);
  const uint64_t runBytes = kQVFrameHeadSize + static_cast<uint64_t>(frame->FrameSize);
  // Rounds up: a run of 2500 bytes in packs of 1000 gives (2500 + 999) / 1000 = 3, the last one
  // holding 500.
  const uint64_t packNum = (static_cast<uint64_t>(frame->FrameSize) + kQVFrameHeadSize + kMsgPackDataBytes - 1) /
                           kMsgPackDataBytes;
  if (packNum > 0xFFFF) return 0;  // PackNum could not describe the frame
  for (uint64_t no = 0; no < packNum; ++no) {
    const uint64_t offset = no * kMsgPackDataBytes;
    const uint64_t left = runBytes - offset;
    PackHead ph{};
    ph.PackNum = static_cast<uint16_t>(packNum);
    ph.FrameNo = frame->FrameNo;
    ph.PackNo = static_cast<uint16_t>(no);
    ph.PackSize = static_cast<uint16_t>(left < kMsgPackDataBytes ? left : kMsgPackDataBytes);
    // Pack header and data leave in one gathered send without copying the frame.
    iovec parts[2] = {{&ph, sizeof ph}, {const_cast<uint8_t*>(run + offset), ph.PackSize}};
    if (!SendVector(parts, 2, "Send")) return 0;
  }
  return 1;
}

bool PackIsValid(const PackHead& head) {
  if (head.PackType != kPackTypeMedia) return true;
  // PackNo counts from 0, so with PackNum 3 the last valid one is 2, and PackNum 0 is always
  // refused.
  if (head.PackNo < head.PackNum && head.PackSize <= kPackMaxDataBytes) return true;
  MsgLogf(MsgLogKind::Diagnostic, "***Invalid pack PackType:%d, PackNum:%d, PackNo:%d, PackSize:%d***\n", 0,
          head.PackNum, head.PackNo, head.PackSize);
  return false;
}

bool PackSizeIsAcceptable(const PackHead& head) {
  if (head.PackSize <= kPackMaxDataBytes) return true;
  MsgLogf(MsgLogKind::Diagnostic, "***Invalid pack PackType:%d, PackNum:%d, PackNo:%d, PackSize:%d***\n",
          head.PackType, head.PackNum, head.PackNo, head.PackSize);
  return false;
}

int QVSyncSocketWrapper::RecvPack(PackBuf& pack) {
  std::memset(&pack.head, 0, sizeof pack.head);
  if (Fd() < 0) return 0;
  if (IsTcp()) {
    if (!Recv(&pack.head, sizeof pack.head)) return 0;
    const uint32_t ext = pack.head.ExtensionBytes();
    if (!Recv(pack.data, ext)) return 0;
    // Must come before the next read, which writes PackSize bytes into pack.data; PackIsValid runs
    // too late and checks only media packs.
    if (!PackSizeIsAcceptable(pack.head)) return 0;
    if (!Recv(pack.data + ext, pack.head.PackSize)) return 0;
  } else {
    // Reads straight into the struct, header first, so the size must then match the declared parts
    // exactly.
    size_t size = sizeof pack;
    if (!RecvFrom(&pack, &size)) return 0;
    if (size < sizeof pack.head ||
        size != sizeof pack.head + pack.head.ExtensionBytes() + static_cast<size_t>(pack.head.PackSize))
      return 0;
  }
  return PackIsValid(pack.head) ? 1 : 0;
}

// Either part may be null if its length is 0.
int QVSyncSocketWrapper::SendRaw(const void* first, size_t firstLength, const void* second, size_t secondLength) {
  if (Fd() < 0 || (firstLength && !first) || (secondLength && !second)) return 0;
  iovec parts[2] = {{const_cast<void*>(first), firstLength}, {const_cast<void*>(second), secondLength}};
  return SendVector(parts, 2, "Send") ? 1 : 0;
}

// Any nonzero coding in the reply counts as scrambled. SendAndRecvMsg calls this after the
// socket's first receive, so later sends follow the device's choice.
void QVSyncSocketWrapper::SetModeFromReply(const MsgBuf& reply) {
  m_codingMode.store(reply.head.Coding() != 0 ? kQVCodingScrambled : kQVCodingPlain);
}

}  // namespace qvnet
