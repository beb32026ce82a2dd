// A live preview session: one device stream (one channel, one stream type)
// on a logged-in connection, shared by every caller that asks for the same
// stream. Each caller is a stream entry with its own callbacks; the entry's
// address is the caller's QVNetPreviewHandle.
//
// The session owns its stream socket (TCP, or UDP after an activation on the
// connection) and one pool task, PreviewFun, that waits for the login, opens
// the stream, receives packs, reassembles and delivers frames, reports
// status codes and reopens the stream while automatic reconnection is set.
//
// Locks: the connection's preview list lock, then a session's stream-list
// mutex (held while callbacks run), then its socket mutex. The task never
// takes the list lock, so a stop may wait for it under that lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/base/SysEvent.h"
#include "sdk/net/conn/ConnPreviewList.h"
#include "sdk/net/conn/ConnRequestTypes.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/preview/PreviewBitRate.h"
#include "sdk/net/preview/PreviewFrameFlow.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

class StreamPackReader;

// What makes two requests the same device stream.
struct PreviewKey {
  uint32_t protocol = 0;
  uint32_t channel = 0;
  uint8_t streamType = 0;
  uint8_t content = 0;
  uint8_t timepos = 0;
  int8_t autoReconnect = 0;

  static PreviewKey Of(const QVNetPreviewParam& request);
  bool operator==(const PreviewKey& other) const;
};

enum PreviewProtocol : uint32_t { kPreviewOverTcp = 0, kPreviewOverUdp = 1 };

// One caller of a session.
struct PreviewStreamEntry {
  QVNetPreviewParam request{};
  bool waitForIFrame = true;  // no data until the first 'I' frame
  bool joined = false;        // added to a running session; gets 202 and 209 at its first frame
  DevConnection::DevPreview* session = nullptr;
};

inline QVNetPreviewHandle PreviewHandleOf(PreviewStreamEntry* entry) {
  return reinterpret_cast<QVNetPreviewHandle>(entry);
}
inline PreviewStreamEntry* PreviewEntryFromHandle(QVNetPreviewHandle handle) {
  return reinterpret_cast<PreviewStreamEntry*>(handle);
}

class DevConnection::DevPreview final : public ConnPreviewSession, private PreviewFrameSink {
 public:
  explicit DevPreview(DevConnection& connection);
  ~DevPreview() override;
  DevPreview(const DevPreview&) = delete;
  DevPreview& operator=(const DevPreview&) = delete;

  // ---- Called with the connection's preview list locked --------------------
  // A request with this key joins the session (an ended session takes no
  // one: a new one replaces it).
  bool Accepts(const PreviewKey& key);
  // Appends an entry; the first entry sets the key and starts the task.
  // Null when the task cannot be started.
  PreviewStreamEntry* AddEntry(const QVNetPreviewParam& request);
  enum class Removal { NotFound, Remaining, Emptied };
  Removal RemoveEntry(const PreviewStreamEntry* entry);
  bool HasEntry(const PreviewStreamEntry* entry);
  // Ends the stream and waits without limit for the task to end.
  void Stop();
  uint64_t TakeBitRate() { return m_bitRate.TakeBitsPerSecond(); }

  // ---- ConnPreviewSession ---------------------------------------------------
  void OnConnectionClosing() override;
  void EndWithConnection() override;

 private:
  static long PreviewFun(void* self);
  void Run();

  // Opening (PreviewOpen.cpp).
  bool OpenStream();
  bool OpenTcp();
  bool OpenUdp();
  bool CreateSocket(QVTransport transport);
  void CloseSocket();
  void ReportRefusal(uint16_t ackFlag, bool udp);
  void SendUdpClose();

  // Receiving (PreviewReceive.cpp).
  void ReceiveLoop();
  bool ReceivePack(StreamPackReader& reader, PackBuf& pack);
  void OnFrame(uint8_t* frame, uint32_t bytes) override;
  void OnLostFrame(uint32_t frameNo) override;
  void OnHeldFrameDiscarded(uint32_t frameNo) override;

  // Status codes to every entry, and the log line of each.
  void Report(uint32_t code);
  void LogAndReport(uint32_t code);
  void Log(const char* message);

  DevConnection& m_connection;
  PreviewKey m_key;  // set before the task starts, then fixed
  std::atomic<bool> m_autoReconnect{false};
  bool m_firstFrame = false;  // task only

  std::mutex m_streamLock;
  std::list<PreviewStreamEntry> m_entries;  // stable addresses, insertion order

  CSysEvent m_stopEvent;   // manual reset: the last entry left
  CSysEvent m_taskEnded;   // manual reset: the task's last act
  bool m_taskStarted = false;

  std::mutex m_socketLock;  // creation, Kill and Close of the stream socket
  // A fresh socket object for every open, so that no coding mode, first-send
  // state or envelope key of an earlier open carries over.
  std::unique_ptr<QVSyncSocketWrapper> m_socket;
  std::string m_deviceHost;  // numeric address the socket talks to
  std::unique_ptr<MsgBuf> m_reply;

  // UDP activation: the MsgType 82 request waits in the connection's
  // synchronous table, where a stop or the link's end can wake it.
  MsgHeadWrap m_activationHead{};
  CSysEvent m_activationEvent;  // automatic reset
  SyncRequestRecord m_activationRecord;
  std::unique_ptr<MsgBuf> m_activationReply;
  bool m_opened = false;  // an activated UDP stream the device must be told to close
  uint32_t m_streamId = 0;

  PreviewBitRate m_bitRate;
};

// The preview calls behind the C interface (QVNetPreview.cpp); each takes
// the connection's preview list lock.
PreviewStreamEntry* StartPreviewStream(DevConnection& connection, const QVNetPreviewParam& request);
// False when the entry is not one of the connection's.
bool StopPreviewStream(DevConnection& connection, const PreviewStreamEntry* entry);
uint64_t PreviewStreamBitRate(DevConnection& connection, const PreviewStreamEntry* entry);
bool SendForceIFrame(DevConnection& connection, uint32_t channel, uint8_t streamType);

}  // namespace qvnet
