// A writer process killed with SIGKILL in the middle of a recording leaves a
// private file from which every frame it had written is read back.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RecordTestUtil.h"
#include "support/TempDir.h"
#include "sdk/play/record/QVPrivateRecordFile.h"

using namespace rectest;

namespace {

// Frame i of an endless stream: a key frame every 25, sizes up to ~150 kB
// so that the kill lands inside a record now and then; audio between.
Bytes LargeStreamFrame(uint32_t i) {
  if (i % 3 == 2) return Frame(AudioHead(i, kRecordStartUs + i * 13333, 320, 160), Pattern(320, i));
  const uint32_t size = 500 + (i * 7919u) % 150000;
  return Frame(VideoHead(i % 25 == 0 ? kQVFrameI : kQVFrameP, i + 1, kRecordStartUs + i * 13333, size),
               AnnexBPayload(size, i % 25 == 0 ? 0x65 : 0x41, i));
}

}  // namespace

TEST(PrivateRecordKill, EveryFrameWrittenBeforeSigkillIsRecovered) {
  qvtest::TempDir dir;
  const std::string path = dir.file("killed.rf");
  for (uint32_t killAfter : {120u, 333u}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      CQVPrivateRecordFile file;
      if (file.Open(path.c_str(), false) != 0) _exit(2);
      for (uint32_t i = 0;; ++i) {
        const Bytes frame = LargeStreamFrame(i);
        uint32_t size = static_cast<uint32_t>(frame.size());
        if (file.WriteFrame(frame.data(), &size) < 0) _exit(3);
        const uint32_t written = i + 1;  // frames whose write returned
        if (write(fds[1], &written, sizeof written) != sizeof written) _exit(4);
      }
    }
    close(fds[1]);
    uint32_t reported = 0, value = 0;
    while (reported < killAfter && read(fds[0], &value, sizeof value) == sizeof value) reported = value;
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    while (read(fds[0], &value, sizeof value) == sizeof value) reported = value;
    close(fds[0]);

    CQVPrivateRecordFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), true), 0);
    EXPECT_TRUE(reader.IndexWasRebuilt());
    const std::vector<Bytes> back = ReadAll(reader);
    // Every reported frame, and perhaps the one whose report the kill cut off.
    ASSERT_GE(back.size(), reported);
    ASSERT_LE(back.size(), reported + 1u);
    uint32_t keys = 0, lastKeyNo = 0;
    for (uint32_t i = 0; i < back.size(); ++i) {
      Bytes frame = back[i];
      frame.resize(40 + HeadOf(frame).FrameSize);
      ASSERT_EQ(frame, LargeStreamFrame(i)) << "frame " << i;
      if (HeadOf(frame).FrameType == 'I') {
        ++keys;
        lastKeyNo = HeadOf(frame).FrameNo;
      }
    }
    EXPECT_EQ(reader.GetKeyFrameCount(), int(keys));
    ASSERT_EQ(reader.SeekByKeyFrameIndex(int(keys) - 1), 0);
    Bytes last;
    ASSERT_EQ(NextFrame(reader, last), 0);
    EXPECT_EQ(Val(HeadOf(last).FrameNo), lastKeyNo);
  }
}
