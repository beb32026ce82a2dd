// What a closed web view leaves in the heap goes back to the system: a
// worker thread (its own arena, as the engine's threads have) fills and
// frees 32 MiB behind a block it keeps, which the C library keeps resident
// by itself; the release after a view's close hands it back, both right
// away and, for what the engine frees later, once the engine has settled.
#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "support/qt/QtTestWait.h"
#include "web/host/QVWebHeapTrim.h"

namespace {

constexpr size_t kBlock = 1024;
constexpr size_t kFreedKb = 32 * 1024;
constexpr qint64 kMarginKb = 24 * 1024;

qint64 anonKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("RssAnon:")) return line.mid(8).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// Fills kFreedKb in small blocks on a thread of its own, frees them all but
// the last, which keeps the arena from shrinking at its top; the kept block
// is freed when this goes.
class FreedHeap {
 public:
  FreedHeap() {
    std::thread worker([this] {
      std::vector<void*> blocks;
      for (size_t i = 0; i < kFreedKb * 1024 / kBlock; ++i) {
        void* block = std::malloc(kBlock);
        if (!block) break;
        std::memset(block, 0x5a, kBlock);
        blocks.push_back(block);
      }
      if (blocks.empty()) return;
      m_kept = blocks.back();
      blocks.pop_back();
      for (void* block : blocks) std::free(block);
    });
    worker.join();
  }
  ~FreedHeap() { std::free(m_kept); }
  bool made() const { return m_kept != nullptr; }

 private:
  void* m_kept = nullptr;
};

TEST(WebHeapTrim, FreedHeapGoesBackAfterAClose) {
  if (!QVWebHeapTrim::releaseFreedHeap()) GTEST_SKIP() << "this C library cannot hand freed heap back";
  struct Case {
    const char* name;
    bool freedAfterClose;  // freed by the engine after the view went
  };
  for (const Case& c : {Case{"freed before the close", false}, Case{"freed while the engine settles", true}}) {
    SCOPED_TRACE(c.name);
    QVWebHeapTrim::releaseFreedHeap();
    const qint64 before = anonKb();
    if (c.freedAfterClose) QVWebHeapTrim::afterViewClosed();
    FreedHeap heap;
    ASSERT_TRUE(heap.made());
    const qint64 kept = anonKb();
    ASSERT_GE(kept, 0);
    if (kept - before < kMarginKb) GTEST_SKIP() << "this C library handed the freed heap back by itself";
    auto released = [&] { return anonKb() <= kept - kMarginKb; };
    if (c.freedAfterClose) {
      // The release after the settling time (the deadline only detects a hang).
      EXPECT_TRUE(qvtest::waitUntil(released, 10 * QVWebHeapTrim::kSettleMs));
    } else {
      QVWebHeapTrim::afterViewClosed();
      EXPECT_TRUE(released());
    }
    std::printf("%s: resident anonymous memory %lld KiB before, %lld KiB with the freed heap, %lld KiB after\n",
                c.name, static_cast<long long>(before), static_cast<long long>(kept),
                static_cast<long long>(anonKb()));
  }
}

}  // namespace
