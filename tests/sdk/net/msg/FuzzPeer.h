// Fuzz input as what an untrusted peer sends: byte 0 picks the transport
// (bit 0: datagram), the rest goes over a socket pair as one datagram, or as
// a stream that then ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/net/msg/QVSyncSocketWrapper.h"

using namespace qvnet;

class FuzzPeer {
 public:
  // Inputs that are empty or above 64 KiB are refused (ok() false).
  FuzzPeer(const uint8_t* data, size_t size);
  ~FuzzPeer();
  FuzzPeer(const FuzzPeer&) = delete;
  FuzzPeer& operator=(const FuzzPeer&) = delete;

  bool ok() const { return m_receiver >= 0; }
  bool datagram() const { return m_datagram; }
  // Hands the receiving end to `socket`, which closes it.
  void AttachReceiver(QVSyncSocketWrapper& socket);

 private:
  bool m_datagram = false;
  int m_receiver = -1;
  int m_sender = -1;
};
