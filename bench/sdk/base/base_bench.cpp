// Costs of the SDK foundation. The task pool is measured against its
// reference in the same run: a thread started and joined per task, which is
// what the pool saves the players' many short work items.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/SysEvent.h"
#include "sdk/base/SysMMTimerMngr.h"
#include "sdk/base/TaskPool.h"

namespace {

long SetEvent(void* user) {
  static_cast<CSysEvent*>(user)->Set();
  return 0;
}

// Posts a task and waits until it has run, `rounds` times; returns seconds.
double PoolRoundTrips(int rounds) {
  CSysEvent done;
  done.Init(false, false);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    sl_task_add(&SetEvent, &done);
    done.Wait(CSysEvent::kWaitForever);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ThreadPerTaskRoundTrips(int rounds) {
  CSysEvent done;
  done.Init(false, false);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    std::thread t([&] { SetEvent(&done); });
    done.Wait(CSysEvent::kWaitForever);
    t.join();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TaskRoundTrip_PoolVsThreadPerTask(benchmark::State& state) {
  constexpr int kRounds = 200;
  double pool = 0, reference = 0;
  for (auto _ : state) {
    pool += PoolRoundTrips(kRounds);
    reference += ThreadPerTaskRoundTrips(kRounds);
  }
  const double n = double(state.iterations()) * kRounds;
  state.counters["pool_us"] = pool / n * 1e6;
  state.counters["thread_per_task_us"] = reference / n * 1e6;
  state.counters["speedup"] = reference / pool;
}
BENCHMARK(BM_TaskRoundTrip_PoolVsThreadPerTask)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EventSetWaitSameThread(benchmark::State& state) {
  CSysEvent event;
  event.Init(false, false);
  for (auto _ : state) {
    event.Set();
    benchmark::DoNotOptimize(event.Wait(0));
  }
}
BENCHMARK(BM_EventSetWaitSameThread);

int Nothing(void*) { return 0; }

// AddTimer into a list of `n` pending entries, then NotifyStopPlay of that entry.
void BM_TimerAddAndNotifyStop(benchmark::State& state) {
  CSysMMTimerMngr* mngr = Singleton<CSysMMTimerMngr>::instance();
  const uint64_t far = uint64_t(1) << 60;
  int other = 0, mine = 0;
  for (int64_t i = 0; i < state.range(0); ++i) mngr->AddTimer(far + uint64_t(i), &Nothing, &other);
  for (auto _ : state) {
    mngr->AddTimer(far + uint64_t(state.range(0)) / 2, &Nothing, &mine);
    mngr->NotifyStopPlay(&mine);
  }
  Singleton<CSysMMTimerMngr>::destroy();
}
BENCHMARK(BM_TimerAddAndNotifyStop)->Arg(16)->Arg(256);

void BM_AudioPacketReader(benchmark::State& state) {
  QVFrameHead head = QVMakeFrameHead(kQVFrameA, 0, 0, 328, 0);
  head.AudioHead.PackLen = 164;
  std::vector<uint8_t> payload(328, 0xD5);
  const uint8_t prefix[4] = {0x00, 0x01, 0x50, 0x00};
  std::memcpy(&payload[0], prefix, 4);
  std::memcpy(&payload[164], prefix, 4);
  for (auto _ : state) {
    QVAudioPacketReader reader(head, payload.data(), payload.size());
    QVAudioPacket packet;
    size_t bytes = 0;
    while (reader.Next(&packet)) bytes += packet.size;
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_AudioPacketReader);

}  // namespace

BENCHMARK_MAIN();
