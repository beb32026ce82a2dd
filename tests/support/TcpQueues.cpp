/*
 * Scans the kernel's table of IPv4 TCP sockets for the first row with the given pair of ports;
 * addresses are not compared. When both ends are on this machine, swapping the ports selects the
 * other end.
 */
#include "support/TcpQueues.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace qvtest {

bool ReadTcpQueues(uint16_t localPort, uint16_t remotePort, TcpQueueBytes* out) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the column names
  while (std::getline(table, line)) {
    // "  0: 0100007F:8707 0100007F:C3A2 01 00000000:00000000 ..."
    unsigned slot = 0, localAddress = 0, local = 0, remoteAddress = 0, remote = 0, state = 0;
    unsigned long long tx = 0, rx = 0;
    // Ports are in hex (8707 is 34567), and the send queue comes before the receive queue.
    if (std::sscanf(line.c_str(), " %u: %8X:%4X %8X:%4X %2X %llX:%llX", &slot, &localAddress, &local, &remoteAddress,
                    &remote, &state, &tx, &rx) != 8)
      continue;
    if (local != localPort || remote != remotePort) continue;
    if (out) {
      out->unread = rx;
      out->unacked = tx;
    }
    return true;
  }
  return false;
}

}  // namespace qvtest
