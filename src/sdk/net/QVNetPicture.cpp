// The C entry points of device snapshots, time sync, stored device pictures
// and the picture query or delete.
#include <new>

#include "sdk/net/conn/ConnRequestTypes.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/picture/DeviceCapture.h"
#include "sdk/net/picture/DevicePicture.h"
#include "sdk/net/picture/TimingConn.h"

using namespace qvnet;

namespace {

// Runs captures, time sync and stored-picture fetches on a connected device, and sends the picture
// query or delete. The asynchronous jobs are session objects: a start call creates and starts one
// and gives the caller a handle that owns it, and the matching stop call ends it through
// StopAndFree. The query or delete has no session; it is an entry among the connection's
// asynchronous requests, known by its sequence number.
constexpr uint16_t kMsgTypePictureQuery = 111;
constexpr uint32_t kPictureQueryOperationQuery = 104;
constexpr uint32_t kPictureQueryOperationDelete = 105;
// Taken from the field itself, so the length announced in the head follows the record if its body
// changes size.
constexpr uint32_t kPictureQueryBodyBytes = sizeof(QVNetPictureQueryParam::body);

// Frees a session behind a handle after its stop, and clears the handle.
template <class Session, class Handle>
void StopAndFree(Handle* handle, Session* (*fromHandle)(Handle)) {
  // A cleared handle is null, so a second stop through the same variable does nothing.
  if (handle == nullptr || *handle == nullptr) return;
  Session* session = fromHandle(*handle);
  // Stop comes before the delete, while the object is still whole.
  session->Stop();
  delete session;
  *handle = nullptr;
}

}  // namespace

extern "C" {

int QVNetCapture(QVNetConnHandle conn, const QVNetCaptureParam* param) {
  if (conn == nullptr || param == nullptr) return 0;
  return CaptureToFile(*DevConnectionFromHandle(conn), *param);
}

QVNetCaptureHandle QVNetAsyncCapture(QVNetConnHandle conn, const QVNetCaptureParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  auto* capture = new (std::nothrow) CAsyncDeviceCapture(*DevConnectionFromHandle(conn), *param);
  if (capture == nullptr) return nullptr;
  // A session that did not start is deleted here, since the caller gets no handle to stop it with.
  if (!capture->Start()) {
    delete capture;
    return nullptr;
  }
  return HandleOfCAsyncDeviceCapture(capture);
}

void QVNetStopCapture(QVNetCaptureHandle* handle) { StopAndFree(handle, &CAsyncDeviceCaptureFromHandle); }

QVNetTimingHandle QVNetStartTiming(QVNetConnHandle conn, const QVNetTimingParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  std::unique_ptr<CTimingConn> timing = CTimingConn::Create(*DevConnectionFromHandle(conn), *param);
  // Create may return null, so it is tested before Start. On either failure the unique_ptr frees
  // what exists.
  if (!timing || !timing->Start()) return nullptr;
  return HandleOfCTimingConn(timing.release());
}

void QVNetStopTiming(QVNetTimingHandle* handle) { StopAndFree(handle, &CTimingConnFromHandle); }

QVNetPictureHandle QVNetStartGetPicture(QVNetConnHandle conn, const QVNetGetPictureParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  std::unique_ptr<GetDevicePicture> session = GetDevicePicture::Create(*DevConnectionFromHandle(conn), *param);
  if (!session || !session->Start()) return nullptr;
  return HandleOfGetDevicePicture(session.release());
}

void QVNetStopGetPicture(QVNetPictureHandle* handle) { StopAndFree(handle, &GetDevicePictureFromHandle); }

uint32_t QVNetQueryOrDelPicture(QVNetConnHandle conn, const QVNetPictureQueryParam* param) {
  if (conn == nullptr || param == nullptr) return 0;
  DevConnection& connection = *DevConnectionFromHandle(conn);
  AsyncRequestEntry entry;
  // The operation doubles as the message subtype: 104 asks for a query and 105 for a delete. The
  // head also brings the sequence number that identifies the request from here on.
  entry.head = connection.NewRequestHead(kMsgTypePictureQuery, static_cast<uint16_t>(param->operation),
                                         kPictureQueryBodyBytes);
  entry.user = param->user;
  // The operation decides the shape of the answer: a query delivers items to itemCallback, a
  // delete delivers a result to resultCallback.
  if (param->operation == kPictureQueryOperationQuery) {
    entry.kind = kAsyncKindDetailItems28;
    entry.callback = ToAnyCallback(param->itemCallback);
  } else if (param->operation == kPictureQueryOperationDelete) {
    entry.kind = kAsyncKindResult;
    entry.callback = ToAnyCallback(param->resultCallback);
  }
  // Held from the registration to the send, so that a stop cannot end the
  // entry's table between the two.
  DevConnection::RequestScope scope(connection);
  // The entry is registered before the request is sent, so that even a very quick answer finds it.
  if (!scope.Entered() || !connection.AddAsyncRequest(entry)) return 0;
  if (!connection.SendToDevice(entry.head, param->body)) {
    // The request did not go out, so its entry is taken back and the caller gets 0 instead of an
    // id.
    connection.RemoveAsyncRequest(entry.head.Seq);
    return 0;
  }
  return entry.head.Seq;
}

void QVNetQueryOrDelPictureStop(QVNetConnHandle conn, uint32_t requestId) {
  if (conn == nullptr || requestId == 0) return;
  DevConnectionFromHandle(conn)->RemoveAsyncRequest(requestId);
}

}  // extern "C"
