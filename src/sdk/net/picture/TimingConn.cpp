/*
 * Sends one request to the device on a pool task and hands the reply to the caller's callback.
 * Create copies the request body, Start runs Exchange, and Stop waits for it to end. There is one
 * attempt, without retries.
 */
#include "sdk/net/msg/MsgTypes.h"
#include "sdk//net/picture/TimingConn.h"

#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgBuf.h"

namespace qvnet {

namespace {
}  // namespace

std::unique_ptr<CTimingConn> CTimingConn::Create(DevConnection& connection, const QVNetTimingParam& param) {
  if (param.callback == nullptr) return nullptr;
  std::vector<uint8_t> body;
  if (param.body != nullptr) {
    const auto* p = static_cast<const uint8_t*>(param.body);
    const uint32_t length = LeU32(p);  // the body's first u32 is its whole length
    if (length > kMsgMaxPayloadBytes) return nullptr;
    // Copied because the task sends it later, when the caller's memory may be gone. A null body
    // gives a request without payload.
    body.assign(p, p + length);
  }
  return std::unique_ptr<CTimingConn>(new CTimingConn(connection, param, std::move(body)));
}

CTimingConn::CTimingConn(DevConnection& connection, const QVNetTimingParam& param, std::vector<uint8_t> body)
    : m_callback(param.callback), m_user(param.user), m_body(std::move(body)), m_task(connection) {}

CTimingConn::~CTimingConn() { Stop(); }

bool CTimingConn::Start() {
  return m_task.Start([this] { Exchange(); });
}

void CTimingConn::Stop() { m_task.Stop(); }

// Makes one callback per run, with null when the exchange failed or was stopped. It runs on the
// task that Stop waits for, so the callback must not call Stop.
void CTimingConn::Exchange() {
  SessionSocketOptions options;
  options.sendTimeoutMs = kSendTimeoutMs;
  options.recvTimeoutMs = kRecvTimeoutMs;
  options.recvBufferBytes = kRecvBufferBytes;
  options.connectTimeoutMs = kConnectTimeoutMs;
  auto reply = std::make_unique<MsgBuf>();
  const MsgHeadWrap head =
      m_task.Connection().NewRequestHead(kMsgTypeTiming, 0, static_cast<uint32_t>(m_body.size()));
  if (m_task.Open(options, head, m_body.empty() ? nullptr : m_body.data(), *reply) == SessionOpenResult::Opened) {
    // The payload lies in the local reply buffer and is gone once the callback returns.
    m_callback(reply->Payload(), m_user);
    return;
  }
  m_callback(nullptr, m_user);
}

}  // namespace qvnet
