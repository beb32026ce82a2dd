// Time sync: the object behind a QVNetTimingHandle. One pool task sends the
// caller's body as MsgType 721 on a socket of its own and hands the
// device's answer to the callback, or null when the exchange did not
// succeed. One attempt; the callback runs exactly once.
#pragma once

#include <memory>
#include <vector>

#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/picture/SessionTask.h"

namespace qvnet {

class CTimingConn {
 public:
  // Fixed protocol timers (scaled for tests by QvScaledMs).
  static constexpr uint32_t kSendTimeoutMs = 5000;
  static constexpr uint32_t kRecvTimeoutMs = 35000;
  static constexpr uint32_t kConnectTimeoutMs = 5000;
  static constexpr uint32_t kRecvBufferBytes = 4096;

  // Null for a missing callback or a body longer than a message can carry.
  static std::unique_ptr<CTimingConn> Create(DevConnection& connection, const QVNetTimingParam& param);
  ~CTimingConn();  // stops
  CTimingConn(const CTimingConn&) = delete;
  CTimingConn& operator=(const CTimingConn&) = delete;

  bool Start();
  // Returns once the task has ended (and the callback has run).
  void Stop();

 private:
  CTimingConn(DevConnection& connection, const QVNetTimingParam& param, std::vector<uint8_t> body);
  void Exchange();

  const QVNetTimingCallback m_callback;
  void* const m_user;
  const std::vector<uint8_t> m_body;
  SessionTask m_task;
};

inline CTimingConn* CTimingConnFromHandle(QVNetTimingHandle handle) { return reinterpret_cast<CTimingConn*>(handle); }
inline QVNetTimingHandle HandleOfCTimingConn(CTimingConn* timing) { return reinterpret_cast<QVNetTimingHandle>(timing); }

}  // namespace qvnet
