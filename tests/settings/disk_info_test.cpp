// Disk space queries: failures in this process, and the figures on small file
// systems that a child mounts at the top-level folder "/mnt" inside a mount
// namespace of its own (a tmpfs of known size, filled until full; an ext4
// image with blocks reserved for the super user), next to what `stat -f`
// reports there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <QStringList>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "settings/QVLocalDiskInfo.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

QStringList g_lines;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text) { g_lines << text; }

TEST(LocalDiskInfo, AFolderThatCannotBeExaminedGivesZeroOrFalseAndTheDebugLine) {
  g_lines.clear();
  const QtMessageHandler previous = qInstallMessageHandler(captureLog);
  quint64 total = 7;
  quint64 free = 9;
  const quint64 freeMiB = QVLocalDiskInfo::instance()->getDiskFreeSpace(QStringLiteral("/qv-no-such-top/x"));
  const bool sized = QVLocalDiskInfo::getDiskSizeInfo(QStringLiteral("/qv-no-such-top/x/y"), total, free);
  const bool sizedEmpty = QVLocalDiskInfo::getDiskSizeInfo(QString(), total, free);
  qInstallMessageHandler(previous);
  EXPECT_EQ(freeMiB, 0u);
  EXPECT_FALSE(sized);
  EXPECT_FALSE(sizedEmpty);
  EXPECT_EQ(total, 7u);
  EXPECT_EQ(free, 9u);
  EXPECT_EQ(g_lines.filter(QStringLiteral("ERROR: Call to GetDiskFreeSpaceEx() failed.")).size(), 3);
  EXPECT_EQ(QVLocalDiskInfo::instance(), QVLocalDiskInfo::instance());
}

struct ProbeRun {
  int exitCode = -1;
  std::string err;
  // Answer lines by their first two words ("size /mnt"), in the order the
  // steps ran; the numbers that follow.
  std::multimap<std::string, std::vector<unsigned long long>> answers;
  std::vector<std::vector<unsigned long long>> all(const std::string& stepAndPath) const {
    std::vector<std::vector<unsigned long long>> list;
    auto range = answers.equal_range(stepAndPath);
    for (auto it = range.first; it != range.second; ++it) list.push_back(it->second);
    return list;
  }
};

ProbeRun runProbe(const std::vector<std::string>& mountArgs, const std::vector<std::string>& steps) {
  std::vector<std::string> argv{qvtest::BuildPath("QV_DISK_PROBE")};
  argv.insert(argv.end(), mountArgs.begin(), mountArgs.end());
  argv.emplace_back("--");
  argv.insert(argv.end(), steps.begin(), steps.end());
  ProbeRun run;
  std::string out;
  run.exitCode = runProcess(argv, ChildIo{ChildOutput::Capture, ChildOutput::Capture}, &out, &run.err);
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string step, path;
    words >> step >> path;
    std::vector<unsigned long long> numbers;
    long long n = 0;
    while (words >> n) numbers.push_back(static_cast<unsigned long long>(n));
    run.answers.emplace(step + " " + path, numbers);
  }
  return run;
}

// A probe that could not make its own namespace skips the test, with why.
#define SKIP_WITHOUT_NAMESPACE(run)                                                                     \
  if ((run).exitCode == 3) GTEST_SKIP() << "no mount namespace of its own can be made here: " << (run).err; \
  ASSERT_EQ((run).exitCode, 0) << (run).err

TEST(LocalDiskInfo, SmallTmpfsCountsDownToAFullDisk) {
  // 8 MiB of tmpfs; tmpfs files take whole pages and reserve nothing, so the
  // figures are known without asking the file system.
  const ProbeRun run = runProbe({"-t", "tmpfs", "-o", "size=8m", "tmpfs", "/mnt"},
                                {"free", "/mnt", "size", "/mnt", "size", "/mnt/no/such/folder",
                                 "free", "/mnt/no/such/folder",
                                 "write", "/mnt/a", "3072", "free", "/mnt", "size", "/mnt/a",
                                 // Leaves half a MiB: counted down to 0, not a failure.
                                 "write", "/mnt/b", "4608", "free", "/mnt", "size", "/mnt", "ref", "/mnt",
                                 "fill", "/mnt/c", "free", "/mnt", "size", "/mnt", "ref", "/mnt"});
  SKIP_WITHOUT_NAMESPACE(run);
  using Row = std::vector<unsigned long long>;
  using Rows = std::vector<Row>;
  EXPECT_EQ(run.all("free /mnt"), (Rows{{8}, {5}, {0}, {0}}));
  // A path with a single "/" measures itself; one further down measures its
  // top-level folder, even when it does not exist.
  EXPECT_EQ(run.all("size /mnt"), (Rows{{1, 8, 8}, {1, 8, 0}, {1, 8, 0}}));
  EXPECT_EQ(run.all("size /mnt/no/such/folder"), (Rows{{1, 8, 8}}));
  EXPECT_EQ(run.all("size /mnt/a"), (Rows{{1, 8, 5}}));
  // getDiskFreeSpace examines the path itself: a missing one gives 0.
  EXPECT_EQ(run.all("free /mnt/no/such/folder"), (Rows{{0}}));
  const Rows ref = run.all("ref /mnt");
  ASSERT_EQ(ref.size(), 2u);
  ASSERT_EQ(ref[0].size(), 4u);
  EXPECT_EQ(ref[0][0] * ref[0][2], 512u * 1024u) << "half a MiB left before the disk was filled";
  EXPECT_EQ(ref[1][2], 0u) << "full";
  EXPECT_EQ(run.all("fill /mnt/c"), (Rows{{512u * 1024u}}));
}

TEST(LocalDiskInfo, Ext4ImageCountsReservedBlocksOnlyInTheFreeSpace) {
  if (::geteuid() != 0) GTEST_SKIP() << "a loop mount of an ext4 image needs the super user";
  if (!haveProgram("mkfs.ext4")) GTEST_SKIP() << "mkfs.ext4 is not installed";
  TempDir dir;
  const std::string image = dir.file("disk.img");
  ASSERT_EQ(runProcess({"truncate", "-s", "32M", image}), 0);
  // A quarter of the blocks reserved for the super user.
  ASSERT_EQ(runProcess({"mkfs.ext4", "-q", "-F", "-m", "25", image}, ChildIo{ChildOutput::Discard}, nullptr), 0);
  const ProbeRun run = runProbe({"-o", "loop", image, "/mnt"},
                                {"free", "/mnt", "size", "/mnt/x", "ref", "/mnt", "fill", "/mnt/f", "free", "/mnt",
                                 "size", "/mnt/x", "ref", "/mnt"});
  if (run.exitCode == 4) GTEST_SKIP() << "the loop mount failed here: " << run.err;
  SKIP_WITHOUT_NAMESPACE(run);
  const auto free = run.all("free /mnt");
  const auto size = run.all("size /mnt/x");
  const auto ref = run.all("ref /mnt");
  ASSERT_EQ(free.size(), 2u);
  ASSERT_EQ(size.size(), 2u);
  ASSERT_EQ(ref.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "empty" : "full");
    ASSERT_EQ(ref[i].size(), 4u);
    const unsigned long long blockSize = ref[i][0];
    EXPECT_EQ(free[i][0], blockSize * ref[i][2] / 1048576);
    EXPECT_EQ(size[i], (std::vector<unsigned long long>{1, blockSize * ref[i][1] / 1048576,
                                                         blockSize * ref[i][3] / 1048576}));
  }
  // Empty: the reserved quarter is free, but not for a user.
  EXPECT_GE(free[0][0], size[0][2] + 6);
  EXPECT_EQ(size[1][2], 0u);
}

}  // namespace
}  // namespace qvtest
