// The open file under a record file: a POSIX descriptor with its own
// position. Every write goes to the kernel before it returns, so a writer
// process that is killed loses nothing it reported as written, and a failed
// write (disk full, file size limit) is seen by the frame that caused it.
#pragma once

#include <stdio.h>  // SEEK_SET, SEEK_CUR, SEEK_END
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>

enum class RecordOpenMode {
  kRead,           // existing file, read only
  kWriteTruncate,  // created or cut to 0 bytes, write only
  kReadWrite,      // existing file, read and write (repair in place)
};

class RecordFileStream {
 public:
  RecordFileStream() = default;
  ~RecordFileStream();
  RecordFileStream(const RecordFileStream&) = delete;
  RecordFileStream& operator=(const RecordFileStream&) = delete;

  // 0, or -errno.
  int Open(const char* path, RecordOpenMode mode, mode_t createMode = 0666);
  // 0, or -1 when the kernel reported an error on close.
  int Close();
  bool IsOpen() const { return m_fd >= 0; }

  // Reads up to n bytes at the position and advances by the count read.
  // Returns the count (less than n only at the end of the file), or -1.
  ssize_t ReadSome(void* buffer, size_t n);
  // 0 when all n bytes were read; -1 otherwise (position unchanged then).
  int ReadExact(void* buffer, size_t n);
  // Reads at an absolute offset without moving the position.
  int ReadExactAt(int64_t offset, void* buffer, size_t n) const;
  // Fills all pieces from an absolute offset; 0, or -1 when the file ends first.
  int ReadExactAtV(int64_t offset, const struct iovec* pieces, int count) const;

  // Writes all pieces at the position and advances past them. On any failure
  // the bytes already written by this call are cut off again (best effort),
  // the position is unchanged and -1 is returned.
  int WriteAll(const struct iovec* pieces, int count);
  int WriteAll(const void* data, size_t n);
  // Writes at an absolute offset without moving the position.
  int WriteAllAt(int64_t offset, const void* data, size_t n);

  // fseek semantics (SEEK_SET, SEEK_CUR, SEEK_END); positions past the end
  // are allowed. 0 or -1.
  int Seek(int64_t offset, int whence);
  int64_t Tell() const { return m_pos; }
  // Current size of the file, or -1.
  int64_t Size() const;
  int Truncate(int64_t length);

  int LastErrno() const { return m_lastErrno; }

 private:
  int m_fd = -1;
  int64_t m_pos = 0;
  int m_lastErrno = 0;
};
