/*
 * Takes one device snapshot over a separate socket and stores it as a file. The blocking call and
 * the asynchronous task build the same request and hand an accepted reply to ReceivePicture, which
 * copies the raw bytes that follow it to a PictureFileWriter and commits at the end. They differ
 * at the start and the end: CaptureToFile fails at once without a login and returns the outcome,
 * while the task waits for the login and leaves failures of the transfer only in the log.
 */
#include "sdk/net/msg/MsgTypes.h"
#include "sdk//net/picture/DeviceCapture.h"

#include <cstring>
#include <string>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/picture/PictureFiles.h"

namespace qvnet {

namespace {

constexpr uint32_t kCaptureBodyBytes = 20;
constexpr uint32_t kReceiveChunkBytes = 65536;

SessionSocketOptions CaptureSocketOptions() {
  SessionSocketOptions options;
  options.sendTimeoutMs = DeviceCaptureTimers::kSendTimeoutMs;
  options.recvTimeoutMs = DeviceCaptureTimers::kRecvTimeoutMs;
  options.recvBufferBytes = DeviceCaptureTimers::kRecvBufferBytes;
  options.connectTimeoutMs = DeviceCaptureTimers::kConnectTimeoutMs;
  return options;
}

// Body layout, little-endian u32 each: the body's own size (20), session value, channel, and the
// caller's two capture words. The session value is read here, so the connection must be logged in
// before this is called.
MsgHeadWrap CaptureRequest(DevConnection& connection, const QVNetCaptureParam& param, uint8_t (&body)[kCaptureBodyBytes]) {
  PutLeU32(body, kCaptureBodyBytes);
  PutLeU32(body + 4, connection.SessionValue());
  PutLeU32(body + 8, param.channel);
  PutLeU32(body + 12, param.captureWords[0]);
  PutLeU32(body + 16, param.captureWords[1]);
  return connection.NewRequestHead(kMsgTypeCapture, 0, kCaptureBodyBytes);
}

std::string CapturePath(const QVNetCaptureParam& param) {
  // The path may fill its array without a terminating zero, so the search for the end stops at the
  // array's size.
  return std::string(param.path, strnlen(param.path, sizeof param.path));
}

void LogCapture(const char* what, const std::string& path) {
  QVNetWriteTopicLog(gEnableRecordPlayStatus, "capture %s: %s\n", what, path.c_str());
}

// After an accepted reply: the picture's length from the reply, then that
// many raw bytes from the socket into the file.
bool ReceivePicture(QVSyncSocketWrapper& socket, const MsgBuf& reply, const std::string& path) {
  // The length field takes four bytes; a shorter payload cannot be read as one.
  if (reply.PayloadSize() < 4) return false;
  const uint32_t length = LeU32(reply.Payload());
  // The length comes from the device, so it is capped before it decides how much is received and
  // written.
  if (length == 0 || length > kMsgMaxPayloadBytes) {
    LogCapture(length == 0 ? "no picture" : "picture too large", path);
    return false;
  }
  PictureFileWriter writer;
  // The writer works in the target's folder and the final name is given only by Commit, so each
  // early return below leaves an earlier picture in place.
  if (!writer.Open(FolderOfPath(path))) {
    LogCapture("cannot create the file", path);
    return false;
  }
  std::vector<uint8_t> chunk(kReceiveChunkBytes);
  // One buffer serves the whole transfer, so memory use does not grow with the picture. A length
  // of 150000 is read as 65536, 65536 and 18928 bytes. The whole of n is subtracted each time, so
  // a successful Recv must have filled all n bytes.
  for (uint32_t left = length; left > 0;) {
    const uint32_t n = left < kReceiveChunkBytes ? left : kReceiveChunkBytes;
    if (!socket.Recv(chunk.data(), n)) {
      LogCapture("transfer broken", path);
      return false;
    }
    if (!writer.Write(chunk.data(), n)) {
      LogCapture("write failed", path);
      return false;
    }
    left -= n;
  }
  if (!writer.Commit(path, PictureFileWriter::Existing::Replace)) {
    LogCapture("cannot name the file", path);
    return false;
  }
  return true;
}

}  // namespace

int CaptureToFile(DevConnection& connection, const QVNetCaptureParam& param) {
  const std::string path = CapturePath(param);
  if (path.empty() || !connection.IsLoggedIn()) return 0;
  QVSyncSocketWrapper socket(&connection);
  auto reply = std::make_unique<MsgBuf>();
  uint8_t body[kCaptureBodyBytes];
  const MsgHeadWrap head = CaptureRequest(connection, param, body);
  // Each step needs the one before it, and the chain stops at the first failure; the socket is
  // killed afterwards in either case.
  const bool done = ConnectSessionSocket(connection, socket, CaptureSocketOptions(), nullptr) ==
                        SessionOpenResult::Opened &&
                    SendSessionOpen(socket, head, body, *reply) == SessionOpenResult::Opened &&
                    ReceivePicture(socket, *reply, path);
  socket.Kill();
  return done ? 1 : 0;
}

CAsyncDeviceCapture::CAsyncDeviceCapture(DevConnection& connection, const QVNetCaptureParam& param)
    : m_param(param), m_task(connection) {}

// The task's function uses this object, so it must have ended before the members are destroyed.
CAsyncDeviceCapture::~CAsyncDeviceCapture() { Stop(); }

bool CAsyncDeviceCapture::Start() {
  return m_task.Start([this] { CaptureOnce(); });
}

void CAsyncDeviceCapture::Stop() { m_task.Stop(); }

void CAsyncDeviceCapture::CaptureOnce() {
  const std::string path = CapturePath(m_param);
  // The request carries the login's session value: built once logged in.
  if (path.empty() || !m_task.WaitForLogin()) return;
  auto reply = std::make_unique<MsgBuf>();
  uint8_t body[kCaptureBodyBytes];
  const MsgHeadWrap head = CaptureRequest(m_task.Connection(), m_param, body);
  // Running is tested again after Open, so that a stop that came during the opening does not start
  // a transfer.
  if (m_task.Open(CaptureSocketOptions(), head, body, *reply) != SessionOpenResult::Opened || !m_task.Running())
    return;
  ReceivePicture(m_task.Socket(), *reply, path);
}

}  // namespace qvnet
