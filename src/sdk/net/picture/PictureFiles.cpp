/*
 * Creates picture folders and writes files that get their final name only once complete. A
 * PictureFileWriter is used in the order Open, Write, Commit; a write error is remembered, and
 * Commit then refuses to name the file. WriteNewPictureFile relies on the errno that Commit
 * leaves: EEXIST means the temporary file is still there for a try under the next name, other
 * values end the search.
 */
#include "sdk/net/picture/PictureFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace qvnet {

namespace {

constexpr mode_t kFolderMode = 0777;  // less the creation mask
constexpr mode_t kFileMode = 0666;    // as a file made by fopen
constexpr int kMaxTempTries = 100;
constexpr int kMaxNameSuffix = 10000;

// Shared by the writers of all threads, so two of them never draw the same number until it wraps;
// the process ID in the name keeps processes apart.
std::atomic<uint32_t> gTempCounter{0};

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives a complete temporary file its final name without replacing a file
// that holds it. Some file systems do not know the flag; a hard link does
// the same there.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // link fails with EEXIST on a taken name just as renameat2 does, so Commit can treat both ways
  // alike.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

bool MakePictureFolder(const std::string& path) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const std::string folder = path.substr(0, end);
  size_t start = 0;
  while (start < folder.size() && folder[start] == '/') ++start;
  // Makes the parents from the left. For "/a//b/" the folder is "/a//b": prefix "/a" is made,
  // "/a/" is skipped because it ends in a slash, and "/a//b" itself is left to the mkdir after the
  // loop.
  for (size_t slash = folder.find('/', start); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (prefix.empty() || prefix.back() == '/' || IsFolder(prefix)) continue;
    if (::mkdir(prefix.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is no failure, as another task may have made the folder meanwhile; the last check still
  // turns down a plain file of that name.
  if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
  return IsFolder(folder);
}

bool PreparePictureFolder(const char* path, std::string& folder) {
  if (path == nullptr || !MakePictureFolder(path)) return false;
  folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return true;
}

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

PictureFileWriter::~PictureFileWriter() { Discard(); }

void PictureFileWriter::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
  m_tempPath.clear();
}

bool PictureFileWriter::Open(const std::string& folder) {
  Discard();
  m_failed = false;
  for (int tries = 0; tries < kMaxTempTries; ++tries) {
    const std::string candidate = folder + "/.qvpicture-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(gTempCounter.fetch_add(1)) + ".part";
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd >= 0) {
      m_fd = fd;
      m_tempPath = candidate;
      return true;
    }
    // Only a taken name is worth another number; a missing folder or a full disk would fail the
    // same way again.
    if (errno != EEXIST) return false;
  }
  return false;
}

bool PictureFileWriter::Write(const void* data, size_t length) {
  if (m_fd < 0 || m_failed) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  while (length > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t n = ::write(m_fd, p, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_failed = true;
      return false;
    }
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool PictureFileWriter::Commit(const std::string& path, Existing existing) {
  if (m_tempPath.empty() || m_failed) {
    Discard();
    // Sets a value other than EEXIST, so that a caller looping over names does not go on without a
    // temporary file.
    errno = EIO;
    return false;
  }
  // Closing comes before naming because close can still report a write error. On a second try
  // after EEXIST the descriptor is already -1 and this is skipped.
  if (m_fd >= 0) {
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) {
      Discard();
      return false;
    }
  }
  const bool named = existing == Existing::Replace ? ::rename(m_tempPath.c_str(), path.c_str()) == 0
                                                   : RenameNoReplace(m_tempPath, path);
  if (named) {
    m_tempPath.clear();
    return true;
  }
  // Discard makes system calls that may change errno, so the value the caller tests is saved
  // around it.
  const int error = errno;
  if (error != EEXIST) Discard();
  errno = error;
  return false;
}

bool WriteNewPictureFile(const std::string& folder, const std::string& stem, const char* ext, const uint8_t* data,
                         size_t length, std::string& path) {
  PictureFileWriter writer;
  if (!writer.Open(folder) || !writer.Write(data, length)) return false;
  // Tries "<stem>.jpg", then "<stem>_1.jpg" up to "<stem>_9999.jpg"; the bytes are written once
  // and only the naming is repeated.
  for (int suffix = 0; suffix < kMaxNameSuffix; ++suffix) {
    path = folder + "/" + stem + (suffix == 0 ? std::string() : "_" + std::to_string(suffix)) + ext;
    if (writer.Commit(path, PictureFileWriter::Existing::Keep)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace qvnet
