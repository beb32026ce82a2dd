/*
 * Exports a device's parameter file into a chosen folder and imports a chosen file back. Requests
 * carry a handle that ChosenFiles resolves, and a handle it cannot resolve ends the call before
 * the device is asked for anything. In the device's block the file follows a head; import writes
 * there the total length at byte 0, the data length at byte 4 and the name at byte 8, and export
 * strips the head again.
 */
#include "wrapper/params/network/CGetSetParam.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"
#include "wrapper/WireRecord.h"
#include "wrapper/param/ChosenFiles.h"

namespace qvwrapper {

namespace {

constexpr const char* kSuccess = "suc";
constexpr const char* kDefaultName = "ipcParamPage";
constexpr uint32_t kNameAt = 8;
constexpr uint32_t kNameBytes = 31;  // and its terminating zero
constexpr int kExportDone = 1;
constexpr int kImportFailed = 0;
constexpr int kImportNoRight = 2;

struct ExportSink {
  std::vector<uint8_t> block;
};

// The device's block as it arrived: 1 to 40 + 393216 bytes, else nothing.
void OnExportBlock(const void* data, uint32_t length, void* user) {
  auto* sink = static_cast<ExportSink*>(user);
  if (sink == nullptr || data == nullptr || length == 0 ||
      length > CGetSetParam::kHeadBytes + CGetSetParam::kDataBytes)
    return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  sink->block.assign(bytes, bytes + length);
}

// A file name alone: no folder in it, not "." or "..".
bool PlainName(const std::string& name) {
  // A zero byte is refused because the C calls below would end the name there.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Absent and null texts come back empty for the caller to judge; a member of another type, such as
// a number, fails the whole request.
bool ReadTexts(const std::string& data, std::string& path, std::string& name) {
  Json::Value root;
  if (!ParseJsonText(data.c_str(), root) || !root.isObject()) return false;
  const Json::Value& p = root["filePath"];
  const Json::Value& n = root["fileName"];
  if ((!p.isNull() && !p.isString()) || (!n.isNull() && !n.isString())) return false;
  path = p.isString() ? p.asString() : std::string();
  name = n.isString() ? n.asString() : std::string();
  return true;
}

// `bytes` into `folder`/`name` through a temporary file beside it, renamed
// into place once written whole; nothing is left behind on failure.
bool WriteWhole(const std::string& folder, const std::string& name, const uint8_t* bytes, size_t size) {
  const std::string target = folder + "/" + name;
  // Being in the target's own folder keeps the rename within one file system, where it replaces
  // the target in one step.
  std::string temporary = folder + "/." + name + ".XXXXXX";
  // mkostemp overwrites the six X in place, so temporary holds the real name for the rename and
  // unlink below.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool written = true;
  for (size_t done = 0; written && done < size;) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += size_t(n);
  }
  // The flush comes before the rename, so the target is not replaced until the new data is
  // flushed. Both calls stand left of && so that they run, and the file is closed, even after a
  // failed write.
  written = ::fsync(fd) == 0 && written;
  written = ::close(fd) == 0 && written;
  if (written && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

std::string CGetSetParam::QueryAll(const std::string& data) {
  std::string folderHandle, name, folder;
  if (!ReadTexts(data, folderHandle, name) || folderHandle.empty()) return kErr;
  if (name.empty()) name = kDefaultName;
  if (!ChosenFiles::Instance().Find(folderHandle, folder) || !PlainName(name)) {
    QvLogWrite(QV_LOG_WARNING, "param page %d: export refused: not a chosen folder or not a plain file name", kKey);
    return kErr;
  }
  if (connection() == nullptr) return kErr;
  // sink lives in this stack frame and is read right after the call, so the callback has to be
  // finished by then.
  ExportSink sink;
  QVNetExportReq request{&OnExportBlock, &sink};
  const int result = QVNetExportBackupNew(connection(), &request);
  // A block shorter than the head must stop here, or the subtraction below would wrap around.
  if (result != kExportDone || sink.block.size() < kHeadBytes) {
    QvLogWrite(QV_LOG_WARNING, "param page %d: the device gave no parameter file (%d); nothing written", kKey, result);
    return kErr;
  }
  // The data part alone: its length as the head gives it, no more than arrived.
  const size_t arrived = sink.block.size() - kHeadBytes;
  // If the head says 1000 but 600 data bytes arrived, 600 are written.
  const size_t length = std::min<size_t>({WireU32(sink.block.data() + 4), arrived, kDataBytes});
  const bool written = WriteWhole(folder, name, sink.block.data() + kHeadBytes, length);
  OPENSSL_cleanse(sink.block.data(), sink.block.size());
  if (!written) {
    QvLogWrite(QV_LOG_WARNING, "param page %d: the parameter file could not be written in the chosen folder", kKey);
    return kErr;
  }
  return kSuccess;
}

int CGetSetParam::SaveAll(const std::string& data) {
  std::string fileHandle, name;
  if (!ReadTexts(data, fileHandle, name) || fileHandle.empty() || name.empty()) {
    QvLogWrite(QV_LOG_WARNING, "param page %d: import refused: no chosen file or no name; nothing sent", kKey);
    return kSaveFailed;
  }
  std::vector<uint8_t> file;
  if (ChosenFiles::Instance().Read(fileHandle, kDataBytes, file) != ChosenFiles::ReadResult::Read) {
    QvLogWrite(QV_LOG_WARNING, "param page %d: import refused: the file is not chosen, unreadable or too long", kKey);
    return kSaveFailed;
  }
  if (connection() == nullptr) return kSaveFailed;
  // The zero fill also ends the name: at most 31 bytes go in at byte 8, so byte 39 stays 0. A
  // 100-byte file makes a block of 140, with 140 and 100 as its first two numbers.
  std::vector<uint8_t> block(kHeadBytes + file.size(), 0);
  WirePutU32(block.data(), uint32_t(block.size()));
  WirePutU32(block.data() + 4, uint32_t(file.size()));
  std::memcpy(block.data() + kNameAt, name.data(), std::min<size_t>(name.size(), kNameBytes));
  if (!file.empty()) std::memcpy(block.data() + kHeadBytes, file.data(), file.size());
  const int result = QVNetRemoteParamImportNew(connection(), block.data());
  OPENSSL_cleanse(block.data(), block.size());
  OPENSSL_cleanse(file.data(), file.size());
  if (result == kImportNoRight) return kSaveNoRight;
  return result == kImportFailed ? kSaveFailed : kSaveDone;
}

}  // namespace qvwrapper
