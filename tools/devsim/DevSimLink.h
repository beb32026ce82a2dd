// One accepted socket of the simulator and what it became: the main
// connection of a logged-in client or a session socket (a live stream). It
// receives and logs messages, sends replies (plain, scrambled or in the
// envelope, as the client chose) and carries the faults armed on it; a live
// stream's own faults sit on its LiveStream (DevSimLiveStream.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "devsim/DevSimFrames.h"
#include "devsim/DevSimLog.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace devsim {

using namespace qvnet;

class DevSimCore;
struct UserConfig;

class Link {
 public:
  Link(DevSimCore& core, uint32_t id, int fd);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // The link's thread: routes the socket by its first message and serves it.
  void Run();
  // Ends the socket from another thread (a blocked receive or send returns).
  void Kill();

  uint32_t Id() const { return m_id; }
  LinkKind Kind() const { return m_kind.load(); }
  void SetKind(LinkKind kind) { m_kind = kind; }
  bool Finished() const { return m_finished.load(); }
  bool Closing() const { return m_closing.load(); }
  DevSimCore& Core() { return m_core; }
  QVSyncSocketWrapper& Socket() { return m_socket; }

  // Receives one message and logs it; false when the socket failed or closed.
  bool Receive(MsgBuf& msg, bool& enveloped);
  // Sends one message as the socket's coding dictates. Replies honour the
  // silence and delay faults; a sealed message may carry the bad-envelope fault.
  enum class Traffic { Reply, Push };
  bool Send(const MsgHeadWrap& head, const std::vector<uint8_t>& body, Traffic traffic = Traffic::Reply);
  // A reply with the request's type, sub-type and Seq, coding as the request.
  bool Reply(const MsgHeadWrap& request, uint16_t ack, const std::vector<uint8_t>& body = {});
  // Sends raw bytes (packs, broken headers) under the send lock.
  bool SendRaw(const uint8_t* data, size_t size);
  // Half-closes, waits briefly for the client to close, then closes, so that
  // a refusal sent just before is not lost to a reset.
  void CloseGracefully();

  // State after the login handshake on this socket.
  void SetEnvelope(const MsgEnvelopeKey& key);
  bool HasEnvelope() const { return m_hasEnvelope; }
  uint8_t ReplyCoding() const { return m_replyCoding; }
  void SetReplyCoding(uint8_t coding) { m_replyCoding = coding; }
  const UserConfig* User() const { return m_user; }
  void SetUser(const UserConfig* user) { m_user = user; }

  // Main connections.
  uint32_t Session() const { return m_session.load(); }
  void SetSession(uint32_t value) { m_session = value; }
  bool Subscribed() const { return m_subscribed.load(); }
  void SetSubscribed(bool on) { m_subscribed = on; }
  bool Alive() const { return !m_finished.load() && !m_closing.load(); }
  void ArmOversize() { m_oversize = true; }
  bool TakeOversize() { return m_oversize.exchange(false); }

 private:
  bool PeekEnvelope(bool& enveloped);
  // Closes the socket once no other thread is sending on it.
  void CloseSocket();
  bool SendBadEnvelope(const MsgHeadWrap& head, const std::vector<uint8_t>& body);

  DevSimCore& m_core;
  const uint32_t m_id;
  std::atomic<LinkKind> m_kind{LinkKind::Unknown};
  QVSyncSocketWrapper m_socket;
  std::mutex m_sendMutex;
  std::atomic<bool> m_finished{false};
  std::atomic<bool> m_closing{false};

  bool m_hasEnvelope = false;
  MsgEnvelopeKey m_key;
  uint8_t m_replyCoding = 0;
  const UserConfig* m_user = nullptr;

  std::atomic<uint32_t> m_session{0};
  std::atomic<bool> m_subscribed{false};
  std::atomic<bool> m_oversize{false};
};

// Refuses `request` with `code` and closes the socket gracefully.
inline void Refuse(Link& link, const MsgHeadWrap& request, uint16_t code) {
  link.Reply(request, code);
  link.CloseGracefully();
}

// Handlers, one per kind of socket (DevSimLogin.cpp, DevSimSession.cpp,
// DevSimStream.cpp).
// The device half of the SRP handshake that starts with the client hello in
// msg. True when the socket now uses the envelope.
bool RunSrpHandshake(Link& link, MsgBuf& hello);
// A client's main connection from its first login message to its end.
void RunMainConnection(Link& link, MsgBuf& first, bool enveloped);
// The logged-in connection a session socket belongs to, or null when the
// session value is unknown, the login has ended, or the socket skipped the
// handshake that the login's connection went through.
std::shared_ptr<Link> OwningLogin(Link& link, uint32_t session);
// A session socket whose open message is msg.
void RunSessionSocket(Link& link, MsgBuf& open, bool enveloped);
// Accepts the open message and sends the live stream until the socket, the
// session or the instance ends.
void RunLiveStream(Link& link, const MsgHeadWrap& open, uint32_t session, uint32_t channel, uint8_t streamType);

}  // namespace devsim
