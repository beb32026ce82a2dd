/*
 * Forks a child that records a looped stream in step with the clock and sends a running count
 * through a pipe after each write. The parent kills it once the count is high enough, drains the
 * pipe, repairs the file and compares the video read back with the source. LoopedSource computes a
 * frame from its index alone, so the parent can rebuild what the child wrote without passing
 * frames between them. Audio is written too, but left out of the comparison.
 */
#include "WriterKill.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/record/RecordFileFactory.h"

namespace rectest {

LoopedSource::LoopedSource() {
  const std::vector<Bytes> video = FixtureFrames("h264_cif");
  const std::vector<Bytes> audio = FixtureFrames("g711a_prefixed");
  // If either fixture is empty the loop stays empty and Ok() is false. FrameAt divides by the loop
  // length, so check Ok() before calling it.
  if (video.empty() || audio.empty()) return;
  m_loop = Interleave(video, audio);
  m_videoPerLoop = static_cast<uint32_t>(video.size());
  m_audioPerLoop = static_cast<uint32_t>(audio.size());
  // A round lasts 40 ms per video frame, so 100 video frames shift the next round by 4 s.
  m_spanUs = uint64_t(video.size()) * 40000;
}

// With 100 video and 50 audio frames in the loop, index 150 is the first frame again in round 1.
// Its number grows by 100 if it is video and by 50 if it is audio, so each stream counts on
// without a jump.
Bytes LoopedSource::FrameAt(uint64_t i) const {
  Bytes frame = m_loop[i % m_loop.size()];
  const uint64_t round = i / m_loop.size();
  QVFrameHead head = HeadOf(frame);
  head.Time += round * m_spanUs;
  head.PlayTime += round * m_spanUs;
  head.FrameNo += static_cast<uint32_t>(round * (head.FrameType == kQVFrameA ? m_audioPerLoop : m_videoPerLoop));
  std::memcpy(frame.data(), &head, sizeof head);
  return frame;
}

namespace {

// Runs in the forked child and leaves through _exit, which skips the exit handlers and stdio
// buffers inherited from the parent. Such an exit is not a death by signal, so the parent reports
// ran as false.
[[noreturn]] void WriteUntilKilled(const LoopedSource& source, const std::string& path, double speed, int reportFd) {
  auto file = CreateRecordFileForName(path.c_str());
  if (!file || file->Open(path.c_str(), false) != 0) _exit(2);
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const uint64_t t0 = HeadOf(source.FrameAt(0)).Time;
  for (uint64_t i = 0;; ++i) {
    const Bytes frame = source.FrameAt(i);
    // Each frame is written when it would arrive from a live stream.
    const uint64_t dueNs = static_cast<uint64_t>(double(HeadOf(frame).Time - t0) * 1000.0 / speed);
    // Deadlines count from the start, so one slow write does not delay the later frames. At speed
    // 4 a frame 40 ms into the stream is due after 10 ms.
    timespec due = start;
    due.tv_sec += static_cast<time_t>(dueNs / 1000000000u);
    due.tv_nsec += static_cast<long>(dueNs % 1000000000u);
    if (due.tv_nsec >= 1000000000L) {
      due.tv_nsec -= 1000000000L;
      ++due.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
    uint32_t size = static_cast<uint32_t>(frame.size());
    if (file->WriteFrame(frame.data(), &size) < 0) _exit(3);
    const uint64_t written = i + 1;
    if (write(reportFd, &written, sizeof written) != sizeof written) _exit(4);
  }
}

}  // namespace

KillOutcome RecordAndKill(const LoopedSource& source, const std::string& path, uint64_t killAfterReports,
                          double speed) {
  KillOutcome out;
  int fds[2];
  if (pipe(fds) != 0) return out;
  const pid_t pid = fork();
  if (pid < 0) return out;
  if (pid == 0) {
    close(fds[0]);
    WriteUntilKilled(source, path, speed, fds[1]);
  }
  // The parent must give up its write end, or the draining read after the kill would never see the
  // end of the pipe.
  close(fds[1]);
  uint64_t value = 0;
  while (out.reported < killAfterReports && read(fds[0], &value, sizeof value) == sizeof value) out.reported = value;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // Reports written just before the kill.
  while (read(fds[0], &value, sizeof value) == sizeof value) out.reported = value;
  close(fds[0]);
  out.ran = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;

  for (uint64_t i = 0; i < out.reported; ++i)
    if (HeadOf(source.FrameAt(i)).FrameType != kQVFrameA) ++out.reportedVideo;
  out.repairResult = RepairRecordFile(path.c_str());
  // Nothing came back (a writer killed before its first run reached the
  // disk): an empty prefix, everything written lost.
  out.videoPrefixOk = true;
  auto reader = CreateRecordFileForName(path.c_str());
  // On this return videoPrefixOk is still true with nothing recovered, so callers must look at
  // repairResult as well.
  if (out.repairResult != 0 || reader->Open(path.c_str(), true) != 0) return out;
  uint64_t next = 0;  // index in the source of the next video frame expected
  Bytes frame;
  // The source index moves on by one video frame per frame read, so a gap in the middle fails the
  // comparison, while frames missing at the end only lower recoveredVideo.
  while (NextFrame(*reader, frame) == kRecordOk) {
    if (HeadOf(frame).FrameType == kQVFrameA) continue;
    frame.resize(std::min(frame.size(), size_t(40) + HeadOf(frame).FrameSize));  // private padding
    while (HeadOf(source.FrameAt(next)).FrameType == kQVFrameA) ++next;
    if (frame != source.FrameAt(next)) out.videoPrefixOk = false;
    ++next;
    ++out.recoveredVideo;
  }
  return out;
}

}  // namespace rectest
