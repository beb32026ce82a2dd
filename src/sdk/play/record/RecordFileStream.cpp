#include "sdk/play/record/RecordFileStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <vector>

namespace {

// Moves every byte of `pieces` with `call` (preadv or pwritev; its last
// argument is the count of bytes already moved), resuming after short
// transfers and EINTR. True when all moved. Otherwise *error is the failing
// call's errno, or 0 when a call moved nothing (end of file, no space).
// *moved counts the bytes moved either way.
template <class VectoredCall>
bool MoveAll(const iovec* pieces, int count, VectoredCall call, int64_t* moved, int* error) {
  std::vector<iovec> rest(pieces, pieces + count);
  size_t index = 0;
  *moved = 0;
  *error = 0;
  while (index < rest.size()) {
    if (rest[index].iov_len == 0) {
      ++index;
      continue;
    }
    const int batch = static_cast<int>(std::min<size_t>(rest.size() - index, IOV_MAX));
    const ssize_t n = call(&rest[index], batch, *moved);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : 0;
      return false;
    }
    *moved += n;
    size_t left = static_cast<size_t>(n);
    while (left > 0 && index < rest.size()) {
      if (left >= rest[index].iov_len) {
        left -= rest[index].iov_len;
        ++index;
      } else {
        rest[index].iov_base = static_cast<uint8_t*>(rest[index].iov_base) + left;
        rest[index].iov_len -= left;
        left = 0;
      }
    }
  }
  return true;
}

}  // namespace

RecordFileStream::~RecordFileStream() { Close(); }

int RecordFileStream::Open(const char* path, RecordOpenMode mode, mode_t createMode) {
  Close();
  if (!path || !*path) return -EINVAL;
  int flags = O_CLOEXEC;
  switch (mode) {
    case RecordOpenMode::kRead: flags |= O_RDONLY; break;
    case RecordOpenMode::kWriteTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case RecordOpenMode::kReadWrite: flags |= O_RDWR; break;
  }
  int fd;
  do {
    fd = ::open(path, flags, createMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    m_lastErrno = errno;
    return -errno;
  }
  m_fd = fd;
  m_pos = 0;
  m_lastErrno = 0;
  return 0;
}

int RecordFileStream::Close() {
  if (m_fd < 0) return 0;
  const int rc = ::close(m_fd);  // never retried: the descriptor is gone either way
  m_fd = -1;
  m_pos = 0;
  if (rc != 0 && errno != EINTR) {
    m_lastErrno = errno;
    return -1;
  }
  return 0;
}

ssize_t RecordFileStream::ReadSome(void* buffer, size_t n) {
  if (m_fd < 0) return -1;
  size_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < n) {
    const ssize_t got = ::pread(m_fd, out + done, n - done, m_pos + static_cast<int64_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      m_lastErrno = errno;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  m_pos += static_cast<int64_t>(done);
  return static_cast<ssize_t>(done);
}

int RecordFileStream::ReadExact(void* buffer, size_t n) {
  const int64_t start = m_pos;
  const ssize_t got = ReadSome(buffer, n);
  if (got < 0 || static_cast<size_t>(got) != n) {
    m_pos = start;
    return -1;
  }
  return 0;
}

int RecordFileStream::ReadExactAt(int64_t offset, void* buffer, size_t n) const {
  iovec piece{buffer, n};
  return ReadExactAtV(offset, &piece, 1);
}

int RecordFileStream::ReadExactAtV(int64_t offset, const struct iovec* pieces, int count) const {
  if (m_fd < 0 || offset < 0) return -1;
  int64_t done = 0;
  int error = 0;
  const auto readAt = [&](const iovec* v, int n, int64_t at) { return ::preadv(m_fd, v, n, offset + at); };
  return MoveAll(pieces, count, readAt, &done, &error) ? 0 : -1;
}

int RecordFileStream::WriteAll(const struct iovec* pieces, int count) {
  if (m_fd < 0) return -1;
  int64_t written = 0;
  int error = 0;
  const auto writeAt = [&](const iovec* v, int n, int64_t at) { return ::pwritev(m_fd, v, n, m_pos + at); };
  if (!MoveAll(pieces, count, writeAt, &written, &error)) {
    m_lastErrno = error ? error : ENOSPC;
    // Leave no half record behind: the next write goes where this one began.
    if (written > 0) (void)::ftruncate(m_fd, m_pos);
    return -1;
  }
  m_pos += written;
  return 0;
}

int RecordFileStream::WriteAll(const void* data, size_t n) {
  iovec piece{const_cast<void*>(data), n};
  return WriteAll(&piece, 1);
}

int RecordFileStream::WriteAllAt(int64_t offset, const void* data, size_t n) {
  // Overwrites inside the file must not cut it on failure.
  if (m_fd < 0) return -1;
  iovec piece{const_cast<void*>(data), n};
  int64_t done = 0;
  int error = 0;
  const auto writeAt = [&](const iovec* v, int count, int64_t at) { return ::pwritev(m_fd, v, count, offset + at); };
  if (!MoveAll(&piece, 1, writeAt, &done, &error)) {
    m_lastErrno = error ? error : ENOSPC;
    return -1;
  }
  return 0;
}

int RecordFileStream::Seek(int64_t offset, int whence) {
  if (m_fd < 0) return -1;
  int64_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = m_pos; break;
    case SEEK_END: {
      const int64_t size = Size();
      if (size < 0) return -1;
      base = size;
      break;
    }
    default: return -1;
  }
  if (offset < 0 && base < -offset) return -1;
  if (offset > 0 && base > INT64_MAX - offset) return -1;
  m_pos = base + offset;
  return 0;
}

int64_t RecordFileStream::Size() const {
  if (m_fd < 0) return -1;
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

int RecordFileStream::Truncate(int64_t length) {
  if (m_fd < 0 || length < 0) return -1;
  if (::ftruncate(m_fd, length) != 0) {
    m_lastErrno = errno;
    return -1;
  }
  return 0;
}
