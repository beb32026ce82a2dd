// The kernel's queues of one TCP connection on this machine, as
// /proc/net/tcp lists them: the bytes received that its program has not
// read yet, and the bytes sent that the peer has not acknowledged yet. A
// test tells from them how far a program had read a stream when it stopped.
#pragma once

#include <cstdint>

namespace qvtest {

struct TcpQueueBytes {
  uint64_t unread = 0;  // received, not yet read by the socket's program
  uint64_t unacked = 0;  // sent, not yet acknowledged by the peer
};

// The queues of the IPv4 socket whose local and remote ports are these;
// false when no such socket is listed.
bool ReadTcpQueues(uint16_t localPort, uint16_t remotePort, TcpQueueBytes* out);

}  // namespace qvtest
