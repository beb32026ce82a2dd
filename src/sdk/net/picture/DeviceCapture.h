// Device snapshots: the device takes a picture of a channel (MsgType 306)
// and sends it back on a socket of its own, as a reply whose body begins
// with the picture's length, followed by that many raw bytes outside any
// message. The picture goes to the caller's path through a temporary file,
// so a failed snapshot leaves no partial file and an earlier file under the
// path stays as it was.
//
// QVNetCapture runs the exchange on the caller's thread; CAsyncDeviceCapture
// (the object behind a QVNetCaptureHandle) runs it once on a pool task.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/picture/SessionTask.h"

namespace qvnet {

struct DeviceCaptureTimers {
  // Fixed protocol timers (scaled for tests by QvScaledMs).
  static constexpr uint32_t kSendTimeoutMs = 5000;
  static constexpr uint32_t kRecvTimeoutMs = 15000;
  static constexpr uint32_t kConnectTimeoutMs = 5000;
  static constexpr uint32_t kRecvBufferBytes = 1048576;
};

// The blocking snapshot: 1 when the picture was received and written
// completely, 0 otherwise (not logged in, refused, no picture, a broken
// transfer, a file that cannot be written).
int CaptureToFile(DevConnection& connection, const QVNetCaptureParam& param);

class CAsyncDeviceCapture {
 public:
  CAsyncDeviceCapture(DevConnection& connection, const QVNetCaptureParam& param);
  ~CAsyncDeviceCapture();  // stops
  CAsyncDeviceCapture(const CAsyncDeviceCapture&) = delete;
  CAsyncDeviceCapture& operator=(const CAsyncDeviceCapture&) = delete;

  bool Start();
  // Returns once the task has ended.
  void Stop();
  bool Ended() { return m_task.Ended(); }

 private:
  void CaptureOnce();

  const QVNetCaptureParam m_param;
  SessionTask m_task;
};

inline CAsyncDeviceCapture* CAsyncDeviceCaptureFromHandle(QVNetCaptureHandle handle) {
  return reinterpret_cast<CAsyncDeviceCapture*>(handle);
}
inline QVNetCaptureHandle HandleOfCAsyncDeviceCapture(CAsyncDeviceCapture* capture) {
  return reinterpret_cast<QVNetCaptureHandle>(capture);
}

}  // namespace qvnet
