/*
 * Gives the tests connected sockets, full-length reads and writes, repeatable bytes, vector files
 * and captured log lines. Set-up faults in the socket pair and the vector file throw, while the
 * read and write helpers return false so that a test can assert on them. The log lines sit in
 * static storage behind a mutex, as the hook has no instance to write to.
 */
#include "MsgTestUtil.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "sdk/net/msg/MsgLog.h"
#include "support/BuildPaths.h"

using namespace qvnet;

namespace msgtest {

SocketPair::SocketPair(int type) {
  if (socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, m_fd) != 0) throw std::runtime_error("socketpair");
  timeval tv{5, 0};
  for (int fd : m_fd) {
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }
}

SocketPair::~SocketPair() {
  for (int fd : m_fd)
    if (fd >= 0) close(fd);
}

// The slot becomes -1, so the destructor skips it and fd() no longer returns the descriptor.
int SocketPair::Release(int end) {
  int fd = m_fd[end];
  m_fd[end] = -1;
  return fd;
}

bool WriteAll(int fd, const void* data, size_t length) {
  auto* p = static_cast<const uint8_t*>(data);
  while (length > 0) {
    // MSG_NOSIGNAL turns a closed peer into a false result instead of a SIGPIPE that ends the test
    // program.
    ssize_t n = send(fd, p, length, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t length) {
  auto* p = static_cast<uint8_t*>(data);
  while (length > 0) {
    ssize_t n = recv(fd, p, length, 0);
    if (n < 0 && errno == EINTR) continue;
    // End of stream (0), a time-out and an error all count as failure; bytes already read stay in
    // data.
    if (n <= 0) return false;
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

MsgHeadWrap MakeHead(uint16_t type, uint16_t subType, uint32_t size, uint32_t seq, uint8_t codingExt) {
  MsgHeadWrap head{};
  head.CodingExt = codingExt;
  head.MsgType = type;
  head.MsgSubType = subType;
  head.MsgSize = size;
  head.Seq = seq;
  return head;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  // Comparing i + 1 keeps an empty string from underflowing and drops an odd last digit: "0a1"
  // gives the single byte 0x0a.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<uint8_t> Pattern(size_t length, uint32_t seed) {
  std::vector<uint8_t> out(length);
  // The + 1 makes seed 0 start at x = 1; a xorshift started at 0 would yield only zeros.
  uint32_t x = seed * 2654435761u + 1;
  for (auto& byte : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    byte = static_cast<uint8_t>(x >> 24);
  }
  return out;
}

std::vector<uint8_t> PayloadOf(const MsgBuf& buf) {
  return std::vector<uint8_t>(buf.Payload(), buf.Payload() + buf.PayloadSize());
}

std::map<std::string, std::string> LoadVectors(const std::string& fileName) {
  std::ifstream in(std::string(qvtest::BuildPath("QV_MSG_TEST_DATA")) + "/" + fileName);
  if (!in) throw std::runtime_error("missing vector file " + fileName);
  std::map<std::string, std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first " = ", so "a = b = c" stores "b = c" under "a". A repeated name keeps
    // its last value.
    size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    out[line.substr(0, eq)] = line.substr(eq + 3);
  }
  return out;
}

std::mutex LogCapture::s_mutex;
std::vector<std::string> LogCapture::s_lines;

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_lines.clear();
  SetMsgLogHook([](MsgLogKind kind, const char* line) { Hook(static_cast<int>(kind), line); });
}

// Removes the hook for the whole process, so captures must not overlap.
LogCapture::~LogCapture() { SetMsgLogHook(nullptr); }

void LogCapture::Hook(int, const char* line) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_lines.emplace_back(line);
}

bool LogCapture::Contains(const std::string& text) const {
  std::lock_guard<std::mutex> lock(s_mutex);
  for (const auto& line : s_lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace msgtest
