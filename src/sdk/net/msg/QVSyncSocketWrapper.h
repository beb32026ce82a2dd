// The protocol operations of one device socket: messages (plain, scrambled
// or in the envelope), media frames sent as packs, packs received, and the
// login handshake run on demand by SendAndRecvMsg. All operations return 1
// for success and 0 for failure. Sends are serialised by the owner; receives
// run on one task; Kill and Close may come from other threads.
#pragma once

#include <atomic>
#include <cstdint>

#include "sdk/base/QVFrameHead.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/MsgEnvelope.h"
#include "sdk/net/msg/MsgHead.h"
#include "sdk/net/msg/QVSocketOwner.h"
#include "sdk/net/msg/QvSrp6Client.h"
#include "sdk/net/msg/SyncSocket.h"

namespace qvnet {

// Coding mode of a socket.
enum QVCodingMode : uint32_t {
  kQVCodingPlain = 0,
  kQVCodingScrambled = 1,
  kQVCodingEnvelope = 2,
};

// Checks of a received pack header, each logging what it refuses: a media
// pack's number and size; any pack's size against the buffer.
bool PackIsValid(const PackHead& head);
bool PackSizeIsAcceptable(const PackHead& head);

// Whether the first message on a socket ends with the capability block.
enum class QVCapabilityBlock { Omit, Request };
// Whether SendAndRecvMsg may run the login probe and handshake.
enum class QVLoginFlag { Off, On };

constexpr uint32_t kCapabilityBlockBytes = 272;
constexpr uint32_t kMsgPackDataBytes = 1400;   // frame bytes per pack sent by SendFrame

class QVSyncSocketWrapper : public SyncSocket {
 public:
  explicit QVSyncSocketWrapper(QVSocketOwner* owner = nullptr);
  ~QVSyncSocketWrapper() override;

  // Builds, codes and sends one message; payload may be null when MsgSize is
  // 0. With chunkSize and chunkDelayMs both set, the bytes go out in chunks
  // with a pause after each.
  int SendMsg(const MsgHeadWrap& head, const void* payload, QVCapabilityBlock capability = QVCapabilityBlock::Omit,
              uint32_t chunkSize = 0, uint32_t chunkDelayMs = 0);
  // Receives one message and undoes its scrambling and envelope.
  int RecvMsg(MsgBuf& buf);
  // SendMsg then RecvMsg; with the login flag and an owner it may first run
  // the login probe and the SRP handshake. The caller judges the reply by
  // its AckFlag.
  int SendAndRecvMsg(const MsgHeadWrap& head, const void* payload, MsgBuf& reply, QVLoginFlag loginFlag);
  // Sends one frame (40-byte header followed by FrameSize bytes) as packs.
  int SendFrame(const QVFrameHead* frame);
  // Receives one pack and checks it.
  int RecvPack(PackBuf& pack);
  // Sends both buffers in order with one send.
  int SendRaw(const void* first, size_t firstLength, const void* second, size_t secondLength);

  uint32_t CodingMode() const { return m_codingMode.load(); }
  void SetCodingMode(uint32_t mode) { m_codingMode.store(mode); }
  // Key and IV of the envelope, for the device side of a handshake; the
  // client side takes them from its own handshake.
  void SetEnvelopeKey(const MsgEnvelopeKey& key) { m_envelopeKey = key; }
  uint32_t EnvelopeCounter() const { return m_envelopeCounter; }
  QVSocketOwner* Owner() const { return m_owner; }

 private:
  int RunHandshake(const MsgHeadWrap& head, const void* payload, MsgBuf& reply);
  void SetModeFromReply(const MsgBuf& reply);
  int RecvStreamMsg(MsgBuf& buf);
  int RecvDatagramMsg(MsgBuf& buf);

  QVSocketOwner* m_owner;
  uint32_t m_envelopeCounter = 0;
  std::atomic<uint32_t> m_codingMode{kQVCodingScrambled};
  qv_srp6_client m_srp;
  MsgEnvelopeKey m_envelopeKey;
};

}  // namespace qvnet
