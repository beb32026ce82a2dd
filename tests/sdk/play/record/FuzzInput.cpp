/*
 * Copies a byte block into a memory file that readers open by path, and drains frames from a
 * reader up to a limit.
 */
#include "FuzzInput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "sdk/play/record/BaseRecordFile.h"

FuzzInputFile::FuzzInputFile(const uint8_t* data, size_t size) {
  m_fd = memfd_create("qv-fuzz", MFD_CLOEXEC);
  if (m_fd < 0) return;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(m_fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The path leads to the file only while m_fd is open, so this object must outlive the opening of
  // a reader.
  m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

FuzzInputFile::~FuzzInputFile() {
  if (m_fd >= 0) ::close(m_fd);
}

void ReadFrames(CBaseRecordFile& file, int limit) {
  std::vector<uint8_t> frame(65536);
  uint32_t frameSize = 0;
  for (int i = 0; i < limit && file.ReadNextFrame(frame, &frameSize) == 0; ++i) {
  }
}
