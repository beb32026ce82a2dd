// The SDKs' log facility: lines reach the application's sink whole, with
// their level and without their line end; a replaced sink is never called
// again; sinks are never called concurrently; without a sink only errors and
// warnings go to standard error and nothing goes to standard output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "sdk/base/QvLog.h"
#include "support/LogCapture.h"

namespace {

// Reads what the process writes to one of its descriptors while `body` runs.
template <class Body>
std::string CaptureFd(int fd, Body body) {
  std::fflush(nullptr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  const int saved = ::dup(fd);
  ::dup2(pipeFds[1], fd);
  ::close(pipeFds[1]);
  body();
  std::fflush(nullptr);
  ::dup2(saved, fd);
  ::close(saved);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  return text;
}

}  // namespace

TEST(QvLog, LinesReachTheSinkWholeWithTheirLevelAndWithoutTheirLineEnd) {
  qvtest::LogCapture capture;
  const std::string longText(3000, 'x');
  QvLogWrite(QV_LOG_WARNING, "play: frame of %d bytes dropped\n", 12);
  QvLogWrite(QV_LOG_DEBUG, "%s", longText.c_str());
  QvLogWrite(QV_LOG_ERROR, "no line end");
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, QV_LOG_WARNING);
  EXPECT_EQ(lines[0].text, "play: frame of 12 bytes dropped");
  EXPECT_EQ(lines[1].level, QV_LOG_DEBUG);
  EXPECT_EQ(lines[1].text, longText);
  EXPECT_EQ(lines[2].level, QV_LOG_ERROR);
  EXPECT_EQ(lines[2].text, "no line end");
}

TEST(QvLog, AReplacedSinkIsNotCalledAgain) {
  std::vector<std::string> first;
  QvLogSetSink([](QVLogLevel, const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
               &first);
  QvLogWrite(QV_LOG_INFO, "one");
  {
    qvtest::LogCapture second;
    QvLogWrite(QV_LOG_INFO, "two");
    EXPECT_EQ(second.Count(QV_LOG_INFO, "two"), 1u);
  }
  QvLogWrite(QV_LOG_INFO, "three");  // no sink now: dropped
  EXPECT_EQ(first, std::vector<std::string>{"one"});
}

TEST(QvLog, SinkCallsNeverOverlap) {
  struct Probe {
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> calls{0};
  } probe;
  QvLogSetSink(
      [](QVLogLevel, const char*, void* user) {
        auto* p = static_cast<Probe*>(user);
        if (p->inside.fetch_add(1) != 0) ++p->overlaps;
        std::this_thread::yield();
        p->inside.fetch_sub(1);
        ++p->calls;
      },
      &probe);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < 200; ++i) QvLogWrite(QV_LOG_DEBUG, "writer %d line %d", t, i);
    });
  for (std::thread& w : writers) w.join();
  QvLogSetSink(nullptr, nullptr);
  EXPECT_EQ(probe.calls.load(), 800);
  EXPECT_EQ(probe.overlaps.load(), 0);
}

TEST(QvLog, WithoutASinkErrorsAndWarningsGoToStandardErrorOnly) {
  QvLogSetSink(nullptr, nullptr);
  std::string err;
  const std::string out = CaptureFd(STDOUT_FILENO, [&] {
    err = CaptureFd(STDERR_FILENO, [] {
      QvLogWrite(QV_LOG_ERROR, "cannot open %s", "a.rf");
      QvLogWrite(QV_LOG_WARNING, "frame dropped\n");
      QvLogWrite(QV_LOG_INFO, "decoder opened");
      QvLogWrite(QV_LOG_DEBUG, "queue trimmed");
    });
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "error: cannot open a.rf\nwarning: frame dropped\n");
}
