/*
 * Maps random handles to absolute paths in one process-wide table and reads a chosen file by its
 * handle. Put adds an entry, Find copies the path out under the lock, and Read works on that copy,
 * so slow file access does not hold up other callers. A handle stays known until Forget erases it.
 */
#include "wrapper/param/ChosenFiles.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "sdk/base/QvLog.h"

namespace qvwrapper {

namespace {

constexpr size_t kHandleBytes = 16;

// Two digits per byte, high half first: the byte 0x3a gives "3a". Empty when the random source
// fails, which Put must tell apart from a collision.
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
  // Draws again while the handle is in use, so that no older entry is overwritten. Test and
  // insertion share one lock, so no other Put can take the handle in between.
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
  // Opened without waiting (a pipe would block the open), closed on every way out.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  const std::unique_ptr<FILE, int (*)(FILE*)> file(fd >= 0 ? ::fdopen(fd, "rb") : nullptr, &std::fclose);
  // After a successful fdopen, fclose closes the descriptor too; only a failed one leaves it to be
  // closed by hand.
  if (fd >= 0 && !file) ::close(fd);
  struct stat st {};
  // A device node or a pipe would never end or never answer: regular files only.
  if (!file || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    QvLogWrite(QV_LOG_WARNING, "chosen files: the chosen file cannot be opened as a file");
    return ReadResult::Unreadable;
  }
  if (uint64_t(st.st_size) > limit) return ReadResult::TooLong;
  // No more than the measured length, however the file grows meanwhile.
  bytes.resize(size_t(st.st_size));
  const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get()) != 0) {
    QvLogWrite(QV_LOG_WARNING, "chosen files: reading the chosen file failed");
    bytes.clear();
    return ReadResult::Unreadable;
  }
  // A file that shrank after it was measured yields fewer bytes.
  bytes.resize(got);
  return ReadResult::Read;
}

}  // namespace qvwrapper
