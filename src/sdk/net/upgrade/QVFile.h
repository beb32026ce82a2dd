// A small stdio file used by the firmware upgrade to read its file. Every
// operation returns 0 for success and non-zero for failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace qvnet {

enum class QVFileMode { Read, Write };

class CQVFile {
 public:
  CQVFile() = default;
  ~CQVFile();
  CQVFile(const CQVFile&) = delete;
  CQVFile& operator=(const CQVFile&) = delete;

  // Opens `path` ("rb" for reading, "wb" for writing); a file already open is
  // closed first.
  int Create(const char* path, QVFileMode mode);
  // fseek semantics (origin SEEK_SET, SEEK_CUR or SEEK_END).
  int Seek(int64_t offset, int origin);
  // Bytes from the current position to the end of the file; the position is
  // left where it was.
  int GetSize(uint64_t& size);
  // Reads one block of `length` bytes. Succeeds when the block was read whole
  // or the end of the file was reached first.
  int Read(void* buffer, size_t length);
  // Closes the file if open; always 0.
  int Close();

  bool IsOpen() const { return file_ != nullptr; }

 private:
  FILE* file_ = nullptr;
};

}  // namespace qvnet
