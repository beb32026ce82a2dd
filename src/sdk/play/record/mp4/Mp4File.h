// The file under an MP4 box tree. Writes go through a 512 KiB buffer (blocks
// at least that large go straight to the file); reads are direct. A write
// that fails is remembered: Failed() stays true and DurableBytes() tells how
// far the file holds what was written.
#pragma once

#include <stdio.h>  // SEEK_SET, SEEK_CUR, SEEK_END
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvmp4 {

class mp4file {
 public:
  static constexpr size_t kBufferCapacity = 524288;

  mp4file() = default;
  ~mp4file();
  mp4file(const mp4file&) = delete;
  mp4file& operator=(const mp4file&) = delete;

  // "rb" or "wb" (creates or truncates). 0; -1 no path or other failure;
  // -2 no such file or directory; -3 access denied.
  int open(const char* path, bool read);
  // An existing file for reading and writing, not cut (the repair of a file
  // whose writer died). Results as open.
  int open_update(const char* path);
  // Bytes taken, -2 without an open file, -1 once a write has failed.
  int64_t write(const void* data, size_t len);
  // 1 when all len bytes were read, 0 otherwise, -2 without an open file.
  int read(void* data, size_t len);
  // Logical position (file position plus buffered bytes), -2 without a file.
  int64_t ftell() const;
  // Writes buffered bytes out first. 0, -1, or -2 without a file.
  int fseek(int64_t offset, int whence);
  // File size; leaves the position at 0.
  int64_t size();
  int flush();
  // Flushes and closes; 0, or -1 when buffered bytes could not be written.
  int close();

  bool is_open() const { return m_fd >= 0; }
  bool Failed() const { return m_failed; }
  int64_t DurableBytes() const { return m_durable; }
  // Cuts the file (after a failure, to drop a partial tail).
  int truncate(int64_t length);
  // After a failure: forgets the buffered bytes, cuts the file at offset and
  // carries on writing there. 0 or -1.
  int resume_at(int64_t offset);

 private:
  int WriteOut(const uint8_t* data, size_t len);
  int OpenWith(const char* path, int flags, bool read);

  bool m_read = true;
  int m_fd = -1;
  std::vector<uint8_t> m_buffer;
  size_t m_used = 0;
  int64_t m_pos = 0;      // file offset of the first buffered byte
  bool m_failed = false;
  int64_t m_durable = 0;  // every byte below this offset reached the file
};

}  // namespace qvmp4
