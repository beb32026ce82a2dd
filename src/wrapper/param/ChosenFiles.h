// The files and folders the operator picked in the host's own dialogs. The
// host puts each one in and hands the page only the opaque handle it gets
// back; pages name files by handle, never by path, so a page's text can
// only reach what the operator chose. One registry for the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qvwrapper {

class ChosenFiles {
 public:
  enum class ReadResult {
    Read,        // the whole file is in the bytes
    Unknown,     // no file was chosen under this handle
    Unreadable,  // the file cannot be opened, is not a regular file, or fails to read
    TooLong,     // the file holds more bytes than the limit
  };

  static ChosenFiles& Instance();

  // The handle of `path` (an absolute path the operator picked): a text of
  // 32 hexadecimal digits, a new one for each call; empty when the path is
  // not absolute.
  std::string Put(const std::string& path);
  // Forgets a handle; false when it was not known.
  bool Forget(const std::string& handle);
  // The path behind a handle; false when no file was chosen under it.
  bool Find(const std::string& handle, std::string& path) const;
  // The bytes of the chosen file, at most `limit` of them: a longer file
  // reads nothing. Nothing of the file is logged.
  ReadResult Read(const std::string& handle, size_t limit, std::vector<uint8_t>& bytes) const;

 private:
  ChosenFiles() = default;

  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_paths;  // handle -> path
};

}  // namespace qvwrapper
