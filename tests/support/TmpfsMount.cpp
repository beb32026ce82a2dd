#include "support/TmpfsMount.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

namespace qvtest {

TmpfsMount::TmpfsMount(unsigned sizeMiB) {
  if (!m_dir.ok()) {
    m_error = "no temporary folder for the mount point";
    return;
  }
  const std::string options = "size=" + std::to_string(sizeMiB) + "m,mode=0755";
  if (::mount("tmpfs", m_dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    m_error = std::string("mount -t tmpfs refused: ") + std::strerror(errno);
    return;
  }
  m_mounted = true;
}

TmpfsMount::~TmpfsMount() {
  // A program killed with a file open leaves the mount busy for a moment:
  // detach it then, the kernel frees it once the last file is closed.
  if (m_mounted && ::umount2(m_dir.path().c_str(), 0) != 0) ::umount2(m_dir.path().c_str(), MNT_DETACH);
}

long long TmpfsMount::freeBytes() const {
  struct statvfs s{};
  if (!m_mounted || ::statvfs(m_dir.path().c_str(), &s) != 0) return -1;
  return static_cast<long long>(s.f_bavail) * static_cast<long long>(s.f_frsize);
}

}  // namespace qvtest
