/*
 * Wraps one stdio stream, which is closed on reopening and on destruction. Seek, GetSize and Read
 * fail while nothing is open, whereas Close may be called at any time.
 */
#include "sdk/net/upgrade/QVFile.h"

#include <sys/types.h>

namespace qvnet {

namespace {
constexpr int kOk = 0;
constexpr int kFailed = -1;
}  // namespace

CQVFile::~CQVFile() { Close(); }

int CQVFile::Create(const char* path, QVFileMode mode) {
  Close();
  if (path == nullptr) return kFailed;
  // "e": not inherited by helper programs the SDK starts.
  file_ = std::fopen(path, mode == QVFileMode::Read ? "rbe" : "wbe");
  return file_ != nullptr ? kOk : kFailed;
}

int CQVFile::Seek(int64_t offset, int origin) {
  if (file_ == nullptr) return kFailed;
  return fseeko(file_, static_cast<off_t>(offset), origin) == 0 ? kOk : kFailed;
}

// Measures by seeking to the end and back, so at position 100 of a 1000-byte file the result is
// 900. `size` is written only on success.
int CQVFile::GetSize(uint64_t& size) {
  if (file_ == nullptr) return kFailed;
  const off_t current = ftello(file_);
  if (current < 0) return kFailed;
  if (fseeko(file_, 0, SEEK_END) != 0) {
    fseeko(file_, current, SEEK_SET);
    return kFailed;
  }
  const off_t end = ftello(file_);
  const bool restored = fseeko(file_, current, SEEK_SET) == 0;
  if (end < current || !restored) return kFailed;
  size = static_cast<uint64_t>(end - current);
  return kOk;
}

int CQVFile::Read(void* buffer, size_t length) {
  if (file_ == nullptr || buffer == nullptr) return kFailed;
  if (length == 0) return kOk;
  // The block is asked for as one item, so a short read returns 0. Reaching the end without an
  // error still succeeds, and the number of bytes read is not told.
  if (std::fread(buffer, length, 1, file_) == 1) return kOk;
  return (std::feof(file_) != 0 && std::ferror(file_) == 0) ? kOk : kFailed;
}

int CQVFile::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  return kOk;
}

}  // namespace qvnet
