#include "sdk/net/record/RecordPackReceive.h"

#include <sys/socket.h>

#include <cerrno>

namespace qvnet {

PackReceive ReceiveRecordPack(QVSyncSocketWrapper& socket, PackBuf& pack) {
  errno = 0;
  if (socket.RecvPack(pack) == 1) return PackReceive::Ok;
  const int error = errno;
  if (error == EAGAIN || error == EWOULDBLOCK || error == ETIMEDOUT) return PackReceive::TimedOut;
  // The socket itself tells whether the device closed it: an orderly close
  // reads as end of stream, whatever a log line did to errno meanwhile.
  uint8_t byte = 0;
  const int fd = socket.Fd();
  if (fd >= 0 && ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return PackReceive::Closed;
  return PackReceive::Failed;
}

}  // namespace qvnet
