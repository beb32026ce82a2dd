/*
 * Wraps one file descriptor with direct reads and buffered writes. All transfers name their
 * offset, so the position is just m_pos, plus the bytes waiting in m_buffer. Those bytes go out
 * when the buffer runs short or when a seek, size query, cut or close needs the file itself. After
 * a failed write further writes are refused until resume_at or a new open clears the failure.
 */
#include "sdk/play/record/mp4/Mp4File.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvmp4 {

mp4file::~mp4file() { close(); }

int mp4file::open(const char* path, bool read) {
  return OpenWith(path, read ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC), read);
}

int mp4file::open_update(const char* path) { return OpenWith(path, O_RDWR, false); }

int mp4file::OpenWith(const char* path, int accessFlags, bool read) {
  close();
  if (!path || !*path) return -1;
  const int flags = O_CLOEXEC | accessFlags;
  int fd;
  do {
    fd = ::open(path, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return -2;
    // A read-only file system counts as access denied too.
    if (errno == EACCES || errno == EPERM || errno == EROFS) return -3;
    return -1;
  }
  m_fd = fd;
  m_read = read;
  m_pos = 0;
  m_used = 0;
  m_failed = false;
  m_durable = 0;
  if (!read) m_buffer.resize(kBufferCapacity);
  return 0;
}

// Carries on after short writes. m_pos moves only when the whole block is out.
int mp4file::WriteOut(const uint8_t* data, size_t len) {
  size_t done = 0;
  while (done < len) {
    const ssize_t n = ::pwrite(m_fd, data + done, len - done, m_pos + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A rewrite at a lower offset can damage bytes already counted. If 1000 bytes are durable
      // and a write at 200 fails after 50, the mark drops to 250.
      if (!m_failed) m_durable = std::min<int64_t>(m_durable, m_pos + static_cast<int64_t>(done));
      m_failed = true;
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  m_pos += static_cast<int64_t>(len);
  if (!m_failed) m_durable = std::max(m_durable, m_pos);
  return 0;
}

int mp4file::flush() {
  if (m_fd < 0) return -2;
  if (m_used == 0) return m_failed ? -1 : 0;
  const size_t used = m_used;
  m_used = 0;
  // The bytes are lost, but m_pos still moves past them so that ftell does not jump back.
  if (m_failed) {
    m_pos += static_cast<int64_t>(used);
    return -1;
  }
  return WriteOut(m_buffer.data(), used);
}

int64_t mp4file::write(const void* data, size_t len) {
  if (m_fd < 0 || m_read) return -2;
  if (m_failed) return -1;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // With 500000 bytes buffered, 24288 are free, so a write of 30000 first empties the buffer.
  if (len >= kBufferCapacity - m_used && flush() != 0) return -1;
  if (len >= kBufferCapacity) return WriteOut(bytes, len) == 0 ? static_cast<int64_t>(len) : -1;
  std::memcpy(m_buffer.data() + m_used, bytes, len);
  m_used += len;
  return static_cast<int64_t>(len);
}

int mp4file::read(void* data, size_t len) {
  if (m_fd < 0) return -2;
  size_t done = 0;
  auto* out = static_cast<uint8_t*>(data);
  while (done < len) {
    const ssize_t n = ::pread(m_fd, out + done, len - done, m_pos + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  m_pos += static_cast<int64_t>(done);
  return done == len ? 1 : 0;
}

int64_t mp4file::ftell() const {
  if (m_fd < 0) return -2;
  return m_pos + static_cast<int64_t>(m_used);
}

int mp4file::fseek(int64_t offset, int whence) {
  if (m_fd < 0) return -2;
  const int flushed = m_read ? 0 : flush();
  int64_t base = 0;
  if (whence == SEEK_CUR) {
    // The flush above has already moved m_pos past the buffered bytes.
    base = m_pos;
  } else if (whence == SEEK_END) {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return -1;
    base = st.st_size;
  } else if (whence != SEEK_SET) {
    return -1;
  }
  // Rejects a target below 0 and a sum that would overflow.
  if ((offset < 0 && base < -offset) || (offset > 0 && base > INT64_MAX - offset)) return -1;
  m_pos = base + offset;
  return flushed == 0 ? 0 : -1;
}

int64_t mp4file::size() {
  if (m_fd < 0) return -2;
  if (!m_read) flush();
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return -1;
  m_pos = 0;
  return st.st_size;
}

int mp4file::truncate(int64_t length) {
  if (m_fd < 0) return -2;
  if (!m_read) flush();
  return ::ftruncate(m_fd, length) == 0 ? 0 : -1;
}

// The failure is cleared only after the cut has worked, so a failed call leaves writes refused.
int mp4file::resume_at(int64_t offset) {
  if (m_fd < 0 || m_read) return -2;
  m_used = 0;
  if (::ftruncate(m_fd, offset) != 0) return -1;
  m_pos = offset;
  m_failed = false;
  m_durable = offset;
  return 0;
}

// m_failed and m_durable are kept, so both can still be asked for after closing.
int mp4file::close() {
  if (m_fd < 0) return 0;
  int rc = 0;
  if (!m_read && flush() != 0) rc = -1;
  // After EINTR the descriptor is not closed again, since its number may already belong to another
  // file.
  if (::close(m_fd) != 0 && errno != EINTR) rc = -1;
  m_fd = -1;
  m_used = 0;
  m_pos = 0;
  m_buffer.clear();
  m_buffer.shrink_to_fit();
  return rc;
}

}  // namespace qvmp4
