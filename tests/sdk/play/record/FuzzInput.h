// Hands fuzz input to the record readers as a file: an anonymous memory file
// reached through /proc/self/fd, so no disk is touched; and reads frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CBaseRecordFile;

class FuzzInputFile {
 public:
  FuzzInputFile(const uint8_t* data, size_t size);
  ~FuzzInputFile();
  const char* path() const { return m_path.c_str(); }
  bool ok() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
  std::string m_path;
};

// Reads up to `limit` frames, stopping at the first failure.
void ReadFrames(CBaseRecordFile& file, int limit);
