// The picture callback of a stream play instance: while one is registered,
// every picture the render step would show goes to it as a top-down 24-bit
// BMP instead of to the window. Also reads the still picture a caller hands
// in as a BMP file in memory.
//
// Lock: its own mutex, taken alone (the callback runs under it, on the
// render task, so registration waits for a delivery in progress).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sdk/play/Picture.h"
#include "sdk/play/QVPlay.h"

class CStreamPictureCallback {
 public:
  static constexpr size_t kBmpHeaderBytes = 54;

  void Register(QVPlayPictureCallback callback, void* user);
  bool Registered() const { return m_registered.load(); }
  // Delivers the picture (or an empty record when it cannot be converted).
  void Deliver(const QVPicture& picture);

 private:
  std::mutex m_mutex;
  std::atomic<bool> m_registered{false};
  QVPlayPictureCallback m_callback = nullptr;
  void* m_user = nullptr;
  std::vector<uint8_t> m_buffer;
};

// A BMP file in memory (24 bits per pixel, uncompressed, rows from offset
// 54, bottom-up for a positive height) as an I420 picture with a player-built
// header; null for anything else or a file shorter than its rows.
QVPicturePtr QvPictureFromBmp(const uint8_t* data, size_t size);

// The top-down 24-bit BMP of an I420 (or NV12) picture: 54-byte header and
// rows of B, G, R. False when the picture cannot be converted.
bool QvPictureToBmp(const QVDecFrame& picture, std::vector<uint8_t>& bmp);
