#include "wrapper/param/ChosenFiles.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "sdk/base/QvLog.h"

namespace qvwrapper {

namespace {

constexpr size_t kHandleBytes = 16;

// The descriptor of one read, closed on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

std::string NewHandle() {
  uint8_t random[kHandleBytes];
  if (RAND_bytes(random, sizeof random) != 1) return std::string();
  static const char kHex[] = "0123456789abcdef";
  std::string handle;
  for (uint8_t b : random) {
    handle.push_back(kHex[b >> 4]);
    handle.push_back(kHex[b & 15]);
  }
  return handle;
}

}  // namespace

ChosenFiles& ChosenFiles::Instance() {
  static ChosenFiles files;
  return files;
}

std::string ChosenFiles::Put(const std::string& path) {
  if (path.empty() || path[0] != '/') return std::string();
  std::lock_guard<std::mutex> lock(m_mutex);
  std::string handle;
  do {
    handle = NewHandle();
    if (handle.empty()) {
      QvLogWrite(QV_LOG_ERROR, "chosen files: no random bytes for a handle");
      return handle;
    }
  } while (m_paths.count(handle) != 0);
  m_paths[handle] = path;
  return handle;
}

bool ChosenFiles::Forget(const std::string& handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_paths.erase(handle) != 0;
}

bool ChosenFiles::Find(const std::string& handle, std::string& path) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_paths.find(handle);
  if (it == m_paths.end()) return false;
  path = it->second;
  return true;
}

ChosenFiles::ReadResult ChosenFiles::Read(const std::string& handle, size_t limit, std::vector<uint8_t>& bytes) const {
  bytes.clear();
  std::string path;
  if (!Find(handle, path)) {
    QvLogWrite(QV_LOG_WARNING, "chosen files: a page named a file that was not chosen; nothing read");
    return ReadResult::Unknown;
  }
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  // A device node or a pipe would never end or never answer: regular files only.
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    QvLogWrite(QV_LOG_WARNING, "chosen files: the chosen file cannot be opened as a file (errno %d)", errno);
    return ReadResult::Unreadable;
  }
  if (uint64_t(st.st_size) > limit) return ReadResult::TooLong;
  // No more than the measured length, however the file grows meanwhile.
  bytes.resize(size_t(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      QvLogWrite(QV_LOG_WARNING, "chosen files: reading the chosen file failed (errno %d)", errno);
      bytes.clear();
      return ReadResult::Unreadable;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  bytes.resize(got);
  return ReadResult::Read;
}

}  // namespace qvwrapper
