// The CPU load from two samples of the kernel's tick counters: the shares to
// two decimals, the rounding of the load, and the steps that keep the bar as
// it was (no time passed, a counter wrapped or went backwards); and the
// counters read from /proc/stat.
#include <gtest/gtest.h>

#include <QFile>

#include "widgets/cpu/CpuLoad.h"

namespace {

using Outcome = QVCpuShare::Outcome;

QVCpuTicks ticks(quint32 user, quint32 nice, quint32 system, quint32 idle) {
  QVCpuTicks t;
  t.user = user;
  t.nice = nice;
  t.system = system;
  t.idle = idle;
  return t;
}

TEST(CpuLoad, SharesOfTheTimeBetweenTwoSamples) {
  struct Case {
    QVCpuTicks before;
    QVCpuTicks now;
    double user;
    double system;
    unsigned load;
  };
  const QVCpuTicks base = ticks(1000, 50, 400, 9000);
  auto plus = [&](quint32 u, quint32 n, quint32 s, quint32 i) {
    return ticks(base.user + u, base.nice + n, base.system + s, base.idle + i);
  };
  const Case cases[] = {
      {base, plus(30, 0, 10, 60), 30.00, 10.00, 40},
      {base, plus(1, 0, 1, 1), 33.33, 33.33, 67},
      // Nice time counts as user time.
      {base, plus(20, 10, 10, 60), 30.00, 10.00, 40},
      // Two decimals by integer steps: 66.66 + 33.33 rounds to 100.
      {base, plus(2, 0, 1, 0), 66.66, 33.33, 100},
      {base, plus(0, 0, 0, 500), 0.0, 0.0, 0},
      {base, plus(1, 0, 0, 999), 0.10, 0.0, 0},
      {base, plus(6, 0, 1, 993), 0.60, 0.10, 1},
      // Counters near the top of 32 bits that do not wrap.
      {ticks(0xFFFFFF00u, 0, 0xFFFFFF00u, 0xFFFFFF00u), ticks(0xFFFFFF32u, 0, 0xFFFFFF32u, 0xFFFFFF64u), 25.00, 25.00,
       50},
  };
  for (const Case& c : cases) {
    const QVCpuShare share = qvCpuLoad::share(c.before, c.now);
    ASSERT_EQ(share.outcome, Outcome::Load);
    EXPECT_DOUBLE_EQ(share.user, c.user);
    EXPECT_DOUBLE_EQ(share.system, c.system);
    EXPECT_EQ(share.load, c.load);
  }
}

TEST(CpuLoad, StepsThatKeepTheBar) {
  struct Case {
    const char* what;
    QVCpuTicks before;
    QVCpuTicks now;
    Outcome outcome;
  };
  const Case cases[] = {
      {"equal counters", ticks(10, 1, 5, 100), ticks(10, 1, 5, 100), Outcome::NoTime},
      {"user wrapped", ticks(0xFFFFFFF0u, 0, 10, 10), ticks(0x10, 0, 20, 20), Outcome::Backwards},
      {"user + nice wrapped in 32 bits", ticks(0xFFFFFFFFu, 0, 10, 10), ticks(0xFFFFFFFFu, 5, 20, 20),
       Outcome::Backwards},
      {"system went backwards", ticks(10, 0, 50, 10), ticks(20, 0, 40, 20), Outcome::Backwards},
      {"idle went backwards", ticks(10, 0, 10, 900), ticks(20, 0, 20, 100), Outcome::Backwards},
      {"a counter reset to zero", ticks(500, 10, 300, 9000), ticks(0, 0, 0, 0), Outcome::Backwards},
  };
  for (const Case& c : cases) {
    const QVCpuShare share = qvCpuLoad::share(c.before, c.now);
    EXPECT_EQ(share.outcome, c.outcome) << c.what;
    EXPECT_LE(share.load, 100u) << c.what;
  }
}

TEST(CpuLoad, CountersFromProcStat) {
  // user nice system idle iowait irq softirq steal guest guest_nice
  const QByteArray text =
      "cpu  100 20 30 400 50 6 7 8 9 10\n"
      "cpu0 50 10 15 200 25 3 3 4 4 5\n"
      "intr 12345 0 0\n";
  const std::optional<QVCpuTicks> t = qvCpuLoad::parseProcStat(text);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->user, 100u);
  EXPECT_EQ(t->nice, 20u);
  EXPECT_EQ(t->system, 30u + 6 + 7 + 8);
  EXPECT_EQ(t->idle, 400u + 50);

  // Kernels before iowait give four counters.
  const std::optional<QVCpuTicks> old = qvCpuLoad::parseProcStat("cpu 1 2 3 4\n");
  ASSERT_TRUE(old.has_value());
  EXPECT_EQ(old->idle, 4u);
  // 64-bit counters keep their low 32 bits (and then wrap like the rest).
  const std::optional<QVCpuTicks> big = qvCpuLoad::parseProcStat("cpu 4294967301 0 0 0\n");
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(big->user, 5u);

  EXPECT_FALSE(qvCpuLoad::parseProcStat("cpu 1 2 3\n").has_value());
  EXPECT_FALSE(qvCpuLoad::parseProcStat("cpu0 1 2 3 4\nintr 1\n").has_value());
  EXPECT_FALSE(qvCpuLoad::parseProcStat("cpu 1 2 x 4\n").has_value());
  EXPECT_FALSE(qvCpuLoad::parseProcStat(QByteArray()).has_value());
}

TEST(CpuLoad, ThisHostsCountersParse) {
  QFile file(QStringLiteral("/proc/stat"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::optional<QVCpuTicks> t = qvCpuLoad::parseProcStat(file.readLine());
  ASSERT_TRUE(t.has_value());
  EXPECT_GT(quint64(t->user) + t->system + t->idle + t->nice, 0u);
}

}  // namespace
