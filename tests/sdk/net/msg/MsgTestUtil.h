// Helpers shared by the framing and login tests.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/MsgHead.h"

namespace msgtest {

using namespace qvnet;

// A connected pair of sockets (stream or datagram); open ends are closed on
// destruction. Both ends get 5 s receive and send time-outs so a fault
// cannot hang a test.
class SocketPair {
 public:
  explicit SocketPair(int type = SOCK_STREAM);
  ~SocketPair();
  SocketPair(const SocketPair&) = delete;
  SocketPair& operator=(const SocketPair&) = delete;
  int fd(int end) const { return m_fd[end]; }
  // Hands one end to an owner that closes it.
  int Release(int end);

 private:
  int m_fd[2] = {-1, -1};
};

bool WriteAll(int fd, const void* data, size_t length);
bool ReadAll(int fd, void* data, size_t length);

MsgHeadWrap MakeHead(uint16_t type, uint16_t subType, uint32_t size, uint32_t seq, uint8_t codingExt = 0);

std::vector<uint8_t> FromHex(const std::string& hex);
std::vector<uint8_t> Pattern(size_t length, uint32_t seed);
// A copy of a message's payload bytes.
std::vector<uint8_t> PayloadOf(const MsgBuf& buf);

// "name = value" lines of a file in the test data folder ('#' starts a comment).
std::map<std::string, std::string> LoadVectors(const std::string& fileName);

// Collects the framing layer's log lines while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  bool Contains(const std::string& text) const;

 private:
  static void Hook(int kind, const char* line);
  static std::mutex s_mutex;
  static std::vector<std::string> s_lines;
};

}  // namespace msgtest
