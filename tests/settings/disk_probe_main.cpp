// Runs the disk space queries on a small file system that it mounts inside a
// mount namespace of its own (a user namespace too when it is not root), so
// that nothing it mounts is seen by the rest of the machine.
//
//   qv_disk_probe <mount arguments...> -- <step>...
//
// The mount arguments go to mount(8), run inside the namespace. Steps, each
// answered by one line on standard output:
//   free PATH          -> free PATH <getDiskFreeSpace MiB>
//   size PATH          -> size PATH <ok 0|1> <total MiB> <free MiB> (outputs
//                         start as 4242 and 4343, to show them unchanged)
//   ref PATH           -> ref PATH <block size> <blocks> <free> <available>,
//                         as stat -f reports them
//   write FILE KIB     -> write FILE <ok 0|1>
//   fill FILE          -> fill FILE <bytes written until the disk was full>
// Exit codes: 0 done, 2 usage, 3 no namespace of its own, 4 mount failed.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "settings/QVLocalDiskInfo.h"
#include "support/ChildProcess.h"

namespace {

std::string mountNamespace() {
  char link[256] = {};
  const ssize_t n = ::readlink("/proc/self/ns/mnt", link, sizeof(link) - 1);
  return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

bool writeText(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// A mount namespace of this process, private, so that no mount propagates out.
bool enterOwnNamespace() {
  const std::string before = mountNamespace();
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      std::fprintf(stderr, "unshare: %s\n", std::strerror(errno));
      return false;
    }
    writeText("/proc/self/setgroups", "deny");
    if (!writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      std::fprintf(stderr, "cannot map the user into its namespace\n");
      return false;
    }
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    std::fprintf(stderr, "cannot make the mounts private: %s\n", std::strerror(errno));
    return false;
  }
  const std::string after = mountNamespace();
  if (before.empty() || after.empty() || before == after) {
    std::fprintf(stderr, "still in the mount namespace of the machine\n");
    return false;
  }
  return true;
}

bool writeFile(const std::string& path, long long kib, long long* written) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::vector<char> chunk(64 * 1024, 'x');
  long long total = 0;
  bool ok = true;
  while (kib < 0 || total < kib * 1024) {
    size_t want = chunk.size();
    if (kib >= 0) want = std::min<long long>(want, kib * 1024 - total);
    const ssize_t n = ::write(fd, chunk.data(), want);
    if (n <= 0) {
      ok = kib < 0 && errno == ENOSPC;
      break;
    }
    total += n;
  }
  if (::fsync(fd) != 0 && kib >= 0) ok = false;
  ::close(fd);
  *written = total;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> mountArgs{"mount"};
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) mountArgs.emplace_back(argv[i]);
  if (i == argc || mountArgs.size() < 2) return 2;
  ++i;
  if (!enterOwnNamespace()) return 3;
  if (qvtest::runProcess(mountArgs, qvtest::ChildIo{qvtest::ChildOutput::Discard, qvtest::ChildOutput::Inherit},
                         nullptr) != 0) {
    return 4;
  }
  for (; i + 1 < argc; i += 2) {
    const std::string step = argv[i];
    const std::string path = argv[i + 1];
    const QString qpath = QString::fromStdString(path);
    if (step == "free") {
      std::printf("free %s %llu\n", path.c_str(),
                  static_cast<unsigned long long>(QVLocalDiskInfo::getDiskFreeSpace(qpath)));
    } else if (step == "size") {
      quint64 total = 4242;
      quint64 free = 4343;
      const bool ok = QVLocalDiskInfo::getDiskSizeInfo(qpath, total, free);
      std::printf("size %s %d %llu %llu\n", path.c_str(), ok ? 1 : 0, static_cast<unsigned long long>(total),
                  static_cast<unsigned long long>(free));
    } else if (step == "ref") {
      std::string out;
      qvtest::runProcess({"stat", "-f", "-c", "%S %b %f %a", path}, &out);
      while (!out.empty() && out.back() == '\n') out.pop_back();
      std::printf("ref %s %s\n", path.c_str(), out.c_str());
    } else if (step == "write" && i + 2 < argc) {
      long long written = 0;
      const bool ok = writeFile(path, std::atoll(argv[i + 2]), &written);
      std::printf("write %s %d\n", path.c_str(), ok ? 1 : 0);
      ++i;
    } else if (step == "fill") {
      long long written = 0;
      const bool ok = writeFile(path, -1, &written);
      std::printf("fill %s %lld\n", path.c_str(), ok ? written : -1);
    } else {
      return 2;
    }
    std::fflush(stdout);
  }
  return 0;
}
