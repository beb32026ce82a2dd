// Stored device pictures: the object behind a QVNetPictureHandle. One pool
// task sends the caller's picture request (MsgType 277, with the login's
// session value at offset 32) on a socket of its own, after which the device
// streams its pictures as frames; each reaches the picture callback as a
// QVNetPictureFrame. A pack of PackType 3 ends the pictures (309), one of
// PackType 2 says there are none (301); 300 is always the last status. Up
// to three attempts; refusals are reported while another attempt follows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/picture/SessionTask.h"

namespace qvnet {

constexpr uint32_t kPictureRequestBytes = 64;           // the most of a request that is sent
constexpr uint32_t kPictureRequestSessionOffset = 32;

// The frame (40-byte header and payload) as the callback sees it; false
// when the frame does not hold its payload.
bool PictureFrameOf(const uint8_t* frame, uint32_t frameBytes, QVNetPictureFrame& picture);

class GetDevicePicture {
 public:
  // Null when the request is missing.
  static std::unique_ptr<GetDevicePicture> Create(DevConnection& connection, const QVNetGetPictureParam& param);
  ~GetDevicePicture();  // stops
  GetDevicePicture(const GetDevicePicture&) = delete;
  GetDevicePicture& operator=(const GetDevicePicture&) = delete;

  bool Start();
  // Returns once the task has ended.
  void Stop();

 private:
  enum class AttemptEnd { Again, Finished };

  GetDevicePicture(DevConnection& connection, const QVNetGetPictureParam& param);
  void Run();
  AttemptEnd ReceivePictures();
  void Report(uint32_t code);

  uint8_t m_request[kPictureRequestBytes] = {};
  uint32_t m_requestBytes = 0;
  const QVNetPictureCallback m_pictureCallback;
  const QVNetStatusCallback m_statusCallback;
  void* const m_user;
  SessionTask m_task;
};

inline GetDevicePicture* GetDevicePictureFromHandle(QVNetPictureHandle handle) {
  return reinterpret_cast<GetDevicePicture*>(handle);
}
inline QVNetPictureHandle HandleOfGetDevicePicture(GetDevicePicture* session) {
  return reinterpret_cast<QVNetPictureHandle>(session);
}

}  // namespace qvnet
