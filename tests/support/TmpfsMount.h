// A small tmpfs file system of a test, mounted on a fresh folder and
// unmounted with it (lazily when something still holds it open), so that a
// test can fill a volume of a known size. Mounting needs the super user (or
// CAP_SYS_ADMIN); where it is refused, ok() is false and error() says why,
// for the test's skip message.
#pragma once

#include <string>

#include "support/TempDir.h"

namespace qvtest {

class TmpfsMount {
 public:
  explicit TmpfsMount(unsigned sizeMiB);
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool ok() const { return m_mounted; }
  const std::string& error() const { return m_error; }
  // The mount point.
  std::string path() const { return m_dir.path().string(); }
  // The free space of the file system in bytes (statvfs), -1 on error.
  long long freeBytes() const;

 private:
  TempDir m_dir;
  bool m_mounted = false;
  std::string m_error;
};

}  // namespace qvtest
