// Picture files written by the thumbnail and snapshot sessions. Bytes go to
// a temporary file beside the final one and get their name only once they
// are all written, so a failed or interrupted write never leaves a partial
// file under the name, and a name already taken is never overwritten unless
// the caller asked for exactly that path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvnet {

// Creates the folder with every missing parent (access mode 0777 less the
// process's creation mask); an existing folder is fine. False when the path
// does not name a folder afterwards.
bool MakePictureFolder(const std::string& path);

// MakePictureFolder for a caller's folder text; `folder` receives it without
// trailing '/' characters, ready to put a file name after. False for null.
bool PreparePictureFolder(const char* path, std::string& folder);

// The folder part of a file path ("." when it has none).
std::string FolderOfPath(const std::string& path);

class PictureFileWriter {
 public:
  enum class Existing { Replace, Keep };

  PictureFileWriter() = default;
  ~PictureFileWriter();  // removes a temporary file that was not committed
  PictureFileWriter(const PictureFileWriter&) = delete;
  PictureFileWriter& operator=(const PictureFileWriter&) = delete;

  // Creates a fresh temporary file in `folder`.
  bool Open(const std::string& folder);
  // Appends; false when not everything could be written.
  bool Write(const void* data, size_t length);
  // Closes the temporary file and gives it the name `path`: replacing a file
  // that holds it (Replace), or only when no file holds it (Keep: false
  // with errno EEXIST when it is taken). After a failure other than EEXIST
  // the temporary file is removed.
  bool Commit(const std::string& path, Existing existing);

 private:
  void Discard();

  int m_fd = -1;
  bool m_failed = false;
  std::string m_tempPath;
};

// Writes `length` bytes as a new file "<folder>/<stem><ext>", or
// "<folder>/<stem>_<n><ext>" (n = 1, 2, ...) when that name is taken, so
// that two pictures named after the same millisecond both survive. `path`
// receives the name written.
bool WriteNewPictureFile(const std::string& folder, const std::string& stem, const char* ext, const uint8_t* data,
                         size_t length, std::string& path);

}  // namespace qvnet
