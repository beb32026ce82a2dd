// The local files a download writes: the record file class follows the
// name's extension ("avi" AVI, "mp4" MP4, anything else the private format;
// RecordFileFactory.h), and a file grown past its size limit continues in
// a file named after the frame where it was split.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/play/record/BaseRecordFile.h"

namespace qvnet {

// The text after the name's last '.', or empty when it has none.
std::string DownloadExtension(const std::string& name);
// "<name without its extension>_YYYY-MM-DD_hh-mm-ss.<extension>", with the
// frame time rounded to the nearest second (UTC).
std::string DownloadSplitFileName(const std::string& name, uint64_t frameTimeUs);

class DownloadOutput {
 public:
  enum class Kind { ByExtension, BareFrames };

  ~DownloadOutput() { Close(); }

  // Opens `path` for writing; false (nothing open) on failure.
  bool Open(const std::string& path, Kind kind, const char* password, bool refuseProtected,
            const backupspecialinfo_t* info);
  bool IsOpen() const { return m_file != nullptr; }
  // The record file's result (negative on failure).
  int Write(const uint8_t* frame, uint32_t bytes);
  // Finishes the file; false when what was written could not be completed.
  bool Close();

 private:
  std::unique_ptr<CBaseRecordFile> m_file;
};

}  // namespace qvnet
