/*
 * Puts a download's frames into one local record file at a time and builds the name for the file
 * that follows a split. Open picks the writer, Write passes frames to it, and Close completes it
 * and reports whether that worked.
 */
#include "sdk/net/record/DownloadOutput.h"

#include <cstdio>

#include "sdk/net/record/RecordTime.h"
#include "sdk/play/record/RecordFileFactory.h"

namespace qvnet {

std::string DownloadExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string DownloadSplitFileName(const std::string& name, uint64_t frameTimeUs) {
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  // Half a second is added before the division: 1499999 gives second 1, 1500000 gives second 2.
  const DateTime t = DateTimeOfUtcSeconds(static_cast<int64_t>((frameTimeUs + 500000u) / 1000000u));
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "_%04d-%02d-%02d_%02d-%02d-%02d.", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return stem + stamp + DownloadExtension(name);
}

bool DownloadOutput::Open(const std::string& path, Kind kind, const char* password, bool refuseProtected,
                          const backupspecialinfo_t* info) {
  // The result is dropped here, so a caller that must know whether the previous file was completed
  // calls Close itself first.
  Close();
  std::unique_ptr<CBaseRecordFile> file =
      kind == Kind::BareFrames ? std::make_unique<CBaseRecordFile>() : CreateRecordFileForName(path.c_str());
  // m_file is set only after a successful open, so IsOpen stays false on failure.
  if (!file || file->Open(path.c_str(), false, password, refuseProtected, info) != kRecordOk) return false;
  m_file = std::move(file);
  return true;
}

int DownloadOutput::Write(const uint8_t* frame, uint32_t bytes) {
  if (!m_file) return kRecordFailed;
  uint32_t size = bytes;
  return m_file->WriteFrame(frame, &size);
}

bool DownloadOutput::Close() {
  if (!m_file) return true;
  const bool ok = m_file->Close() == kRecordOk;
  // Released even when closing failed, so the failure is reported once and a second Close returns
  // true.
  m_file.reset();
  return ok;
}

}  // namespace qvnet
