// A write that fails (disk full, file size limit) is reported and leaves
// nothing of its frame in the file or its index; the file stays readable.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "RecordTestUtil.h"
#include "support/TempDir.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/record/AviLib.h"
#include "sdk/play/record/QVAVIRecordFile.h"
#include "sdk/play/record/QVMP4RecordFile.h"
#include "sdk/play/record/QVPrivateRecordFile.h"
#include "sdk/play/record/RecordFileFactory.h"

using namespace rectest;

namespace {

// 12 frames: I P P P I P P P I P P P, 2000..2011 payload bytes.
std::vector<Bytes> Frames() {
  std::vector<Bytes> frames;
  // Payloads grow by one byte per frame, so odd and even sizes both occur and padding is
  // exercised. The low five bits of 0x65 give H.264 NAL type 5 (IDR slice), those of 0x41 type 1.
  for (uint32_t i = 0; i < 12; ++i)
    frames.push_back(Frame(VideoHead(i % 4 == 0 ? kQVFrameI : kQVFrameP, i + 1, kRecordStartUs + i * 40000, 2000 + i),
                           AnnexBPayload(2000 + i, i % 4 == 0 ? 0x65 : 0x41, i)));
  return frames;
}

// Plain integers only, since the child sends the struct through a pipe as raw bytes. The array
// length must match the number of frames from Frames.
struct ChildReport {
  int results[12];
  int closeResult;
};

// In a child: writes the frames with the file size limited to `limit` bytes
// while frame `failing` is written, then with no limit; reports the results.
ChildReport WriteWithLimit(const std::string& path, size_t failing, rlim_t limit) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  // The size limit and the signal setting belong to a process, so a child keeps them away from the
  // other tests.
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
    // error that WriteFrame can report.
    signal(SIGXFSZ, SIG_IGN);
    ChildReport report{};
    auto file = CreateRecordFileForName(path.c_str());
    if (file->Open(path.c_str(), false) != 0) _exit(2);
    const std::vector<Bytes> frames = Frames();
    for (size_t i = 0; i < frames.size(); ++i) {
      struct rlimit rl;
      getrlimit(RLIMIT_FSIZE, &rl);
      // Only the soft limit moves. The hard limit stays, so the next round can raise the soft one
      // again without privileges. If the last frame were the failing one, the limit would still
      // apply during Close.
      rl.rlim_cur = i == failing ? limit : rl.rlim_max;
      setrlimit(RLIMIT_FSIZE, &rl);
      uint32_t size = static_cast<uint32_t>(frames[i].size());
      report.results[i] = file->WriteFrame(frames[i].data(), &size);
    }
    report.closeResult = file->Close();
    (void)!write(fds[1], &report, sizeof report);
    _exit(0);
  }
  // The parent must drop its own write end first. Otherwise read would wait forever if the child
  // exited without a report.
  close(fds[1]);
  ChildReport report{};
  EXPECT_EQ(read(fds[0], &report, sizeof report), ssize_t(sizeof report));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return report;
}

std::vector<Bytes> Without(std::vector<Bytes> frames, size_t index) {
  frames.erase(frames.begin() + static_cast<ptrdiff_t>(index));
  return frames;
}

}  // namespace

TEST(RecordWriteFailure, PrivateFormatKeepsNoPartOfTheFailedKeyFrame) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  // Frame 4 (an I frame) starts at 56 + 4 records; the limit cuts it in half.
  uint64_t offset = 56;
  for (size_t i = 0; i < 4; ++i) offset += QVStoredFrameSize(2000 + uint32_t(i));
  // The failing frame takes 40 + 2004 bytes, so 1000 bytes past its start lies inside it.
  const ChildReport report = WriteWithLimit(path, 4, offset + 1000);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(report.results[i], i == 4 ? -1 : 0) << i;
  EXPECT_EQ(report.closeResult, 0);
  CQVPrivateRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_FALSE(reader.IndexWasRebuilt());
  // Key frames are 0, 4 and 8, and losing frame 4 leaves two.
  EXPECT_EQ(reader.GetKeyFrameCount(), 2);
  const std::vector<Bytes> expected = Without(Frames(), 4);
  const std::vector<Bytes> back = ReadAll(reader);
  ASSERT_EQ(back.size(), expected.size());
  for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(Unpadded(back[i]), expected[i]) << i;
}

TEST(RecordWriteFailure, AviKeepsNoIndexEntryOfTheFailedFrame) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.avi");
  uint64_t offset = 2048;
  // A chunk is 8 bytes of header, the 40 byte frame head, the payload and a pad byte if the size
  // is odd. Frame 0 takes 2048 bytes and frame 1 takes 2050. The four add up to 8200, so frame 4
  // starts at 10248.
  for (size_t i = 0; i < 4; ++i) offset += 8 + 2000 + i + 40 + ((2000 + i) & 1);
  const ChildReport report = WriteWithLimit(path, 4, offset + 1000);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(report.results[i], i == 4 ? -1 : 0) << i;
  EXPECT_EQ(report.closeResult, 0);
  avi_t* avi = AVI_open_input_file(path.c_str(), 1);
  ASSERT_NE(avi, nullptr);
  EXPECT_EQ(AVI_video_frames(avi), 11);
  size_t keys = 0;
  for (const avi_video_frame& f : avi->video) keys += f.key;
  EXPECT_EQ(keys, 2u);
  AVI_close(avi);
  CQVAVIRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(ReadAll(reader), Without(Frames(), 4));
}

TEST(RecordWriteFailure, Mp4ReportsTheFailureAndKeepsWhatReachedTheDisk) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  // 200 frames of 20 kB under a 1 MB limit: the second flush of the 512 KiB
  // buffer fails. Space comes back before close.
  auto frameAt = [](uint32_t i) {
    return Frame(VideoHead(i % 25 == 0 ? kQVFrameI : kQVFrameP, i + 1, kRecordStartUs + i * 40000, 20000),
                 AnnexBPayload(20000, i % 25 == 0 ? 0x65 : 0x41, i));
  };
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl;
    getrlimit(RLIMIT_FSIZE, &rl);
    const rlim_t unlimited = rl.rlim_max;
    // One full buffer of 524288 bytes fits under this limit, two (1048576) do not.
    rl.rlim_cur = 1000000;
    setrlimit(RLIMIT_FSIZE, &rl);
    CQVMP4RecordFile file;
    if (file.Open(path.c_str(), false) != 0) _exit(2);
    int firstFailure = -1, failures = 0;
    for (uint32_t i = 0; i < 200; ++i) {
      Bytes frame = frameAt(i);
      uint32_t size = static_cast<uint32_t>(frame.size());
      if (file.WriteFrame(frame.data(), &size) != 0) {
        if (firstFailure < 0) firstFailure = int(i);
        ++failures;
        // Lifted at the first failure, so later refusals come from the writer's own state and not
        // from the limit.
        rl.rlim_cur = unlimited;
        setrlimit(RLIMIT_FSIZE, &rl);
      }
    }
    // Close runs when space is available again, so its -1 stands for the earlier failure.
    const int report[3] = {firstFailure, failures, file.Close()};
    (void)!write(fds[1], report, sizeof report);
    _exit(0);
  }
  close(fds[1]);
  int report[3] = {};
  ASSERT_EQ(read(fds[0], report, sizeof report), ssize_t(sizeof report));
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  EXPECT_GT(report[0], 0);
  EXPECT_EQ(report[1], 200 - report[0]);  // every frame after the failure is refused
  EXPECT_EQ(report[2], -1);               // and close says so
  CQVMP4RecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  const std::vector<Bytes> back = ReadAll(reader);
  ASSERT_GT(back.size(), 0u);
  // Frames accepted into the buffer may be lost with the failed flush, so fewer than the accepted
  // number may come back. Those that do must be an unbroken run from frame 0.
  ASSERT_LE(back.size(), size_t(report[0]));
  for (uint32_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], frameAt(i)) << i;
}

TEST(RecordWriteFailure, WritesToAFullDiskFail) {
  // The device opens normally but every write to it fails for lack of space. The three formats
  // notice at different steps: private in Open, AVI at the first frame, MP4 when its buffer is
  // flushed.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::vector<Bytes> frames = Frames();
  {
    CQVPrivateRecordFile file;
    EXPECT_EQ(file.Open("/dev/full", false), -1);
  }
  {
    CQVAVIRecordFile file;
    ASSERT_EQ(file.Open("/dev/full", false), 0);
    uint32_t size = static_cast<uint32_t>(frames[0].size());
    EXPECT_EQ(file.WriteFrame(frames[0].data(), &size), -1);
    EXPECT_EQ(file.Close(), -1);
  }
  {
    CQVMP4RecordFile file;
    ASSERT_EQ(file.Open("/dev/full", false), 0);
    int failures = 0;
    // The buffer takes 512 KiB; the write that has to flush it fails.
    for (int round = 0; round < 300; ++round)
      for (const Bytes& f : frames) {
        Bytes frame = f;
        QVFrameHead head = HeadOf(frame);
        // Twelve frames at 40000 apart span 480000, so times keep rising from round to round. All
        // rounds together offer 3600 frames of about 2 kB, far more than the buffer holds.
        head.Time += round * 480000;
        std::memcpy(frame.data(), &head, sizeof head);
        uint32_t size = static_cast<uint32_t>(frame.size());
        failures += file.WriteFrame(frame.data(), &size) == -1;
      }
    EXPECT_GT(failures, 0);
    EXPECT_EQ(file.Close(), -1);
  }
}
