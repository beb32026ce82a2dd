// How long the device connection takes for what its tests check only with a
// generous bound: each figure is the wall time of one call, against an
// in-process simulator on loopback, repeated and reported per iteration.
//
//  - Login: from the connection's start to its login success (SRP).
//  - RequestTimeOut: a synchronous request with a 100 ms time-out to a
//    device that answers after a second, until the call returns.
//  - RefusedWhileLoggedOut: a synchronous request while the connection waits
//    for its login, until the call refuses it.
//  - CancelRequests: a synchronous waiter cancelled by
//    QVNetConnectionCancelRequests, until it is out.
//  - StopLoggedInWithWaiter: QVNetConnectionStop of a logged-in connection
//    with a synchronous request waiting inside.
//  - StopWhileLoggingIn: QVNetConnectionStop while the device leaves the
//    login unanswered.
//  - StopWhileWaitingToReconnect: QVNetConnectionStop in the wait after a
//    refused password.
//  - LinkLossFailsWaiter: a synchronous waiter, from the device closing the
//    link until the call returns.
//  - DeadLink: from a device going silent until the connection declares the
//    link dead, with the heartbeat scaled to 250 ms (four unanswered beats).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/conn/ConnTestUtil.h"
#include "sdk/net/conn/DevConnection.h"

using namespace qvnet;
using namespace conntest;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kUnknownType = 1999;  // the simulator answers it with AckFlag 1
constexpr int kRounds = 10;

double SecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::unique_ptr<devsim::DevSimServer> StartedSim(benchmark::State& state) {
  auto sim = StartSim(SimConfigText("srp"));
  if (!sim) state.SkipWithError("the simulator did not start");
  return sim;
}

// A connection as admin to the simulator, logged in; null (the state told)
// when it did not log in.
std::unique_ptr<SimConnection> LoggedIn(benchmark::State& state, const devsim::DevSimServer& sim) {
  auto link = std::make_unique<SimConnection>(sim, "admin", "secret1", true);
  if (link->WaitLoggedIn(kConnWaitMs) >= 0) return link;
  state.SkipWithError("no login");
  return nullptr;
}

void BM_Login(benchmark::State& state) {
  auto sim = StartedSim(state);
  if (!sim) return;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SimConnection link(*sim, "admin", "secret1", true);
    const bool in = link.WaitLoggedIn(kConnWaitMs) >= 0;
    state.SetIterationTime(SecondsSince(t0));
    if (!in) state.SkipWithError("no login");
  }
}

void BM_RequestTimeOut(benchmark::State& state) {
  auto sim = StartedSim(state);
  if (!sim) return;
  const auto link = LoggedIn(state, *sim);
  if (!link) return;
  DevConnection* c = DevConnectionFromHandle(link->conn.get());
  sim->Command("delay 1000");
  for (auto _ : state) {
    MsgBuf reply;
    const auto t0 = Clock::now();
    const bool answered = c->SyncRequest(c->NewRequestHead(kUnknownType, 1, 0), nullptr, reply, 100);
    state.SetIterationTime(SecondsSince(t0));
    if (answered) state.SkipWithError("answered within the time-out");
  }
  sim->Command("delay 0");
}

void BM_RefusedWhileLoggedOut(benchmark::State& state) {
  auto sim = StartedSim(state);
  if (!sim) return;
  const auto link = LoggedIn(state, *sim);
  if (!link) return;
  DevConnection* c = DevConnectionFromHandle(link->conn.get());
  sim->Command("close main");
  sim->Command("silent on");  // the reconnection hangs in its login
  if (link->rec.WaitForCode(QVNetMsgLoginRequest, kConnWaitMs, 4) < 0) return state.SkipWithError("no new login");
  for (auto _ : state) {
    MsgBuf reply;
    const auto t0 = Clock::now();
    const bool sent = c->SyncRequest(c->NewRequestHead(kUnknownType, 0, 0), nullptr, reply, 5000);
    state.SetIterationTime(SecondsSince(t0));
    if (sent) state.SkipWithError("sent while logged out");
  }
}

// A logged-in connection with a synchronous request waiting inside on a
// silent device; `end` ends it and the time until the waiter is out counts.
template <typename End>
void TimeWaiterEnd(benchmark::State& state, End end) {
  auto sim = StartedSim(state);
  if (!sim) return;
  std::unique_ptr<SimConnection> link;
  for (auto _ : state) {
    sim->Command("silent off");
    link.reset();
    link = LoggedIn(state, *sim);
    if (!link) return;
    DevConnection* c = DevConnectionFromHandle(link->conn.get());
    sim->Command("silent on");
    std::atomic<bool> out{false};
    std::thread waiter([&] {
      MsgBuf reply;
      c->SyncRequest(c->NewRequestHead(kUnknownType, 0, 0), nullptr, reply, 20000);
      out = true;
    });
    if (!WaitUntil([&] { return c->PendingSyncRequests() == 1; }, kConnWaitMs)) {
      waiter.join();
      return state.SkipWithError("no waiter");
    }
    const auto t0 = Clock::now();
    end(*sim, *link);
    WaitUntil([&] { return out.load(); }, 30000);
    state.SetIterationTime(SecondsSince(t0));
    waiter.join();
  }
  link.reset();
}

void BM_CancelRequests(benchmark::State& state) {
  TimeWaiterEnd(state, [](devsim::DevSimServer&, SimConnection& link) {
    QVNetConnectionCancelRequests(link.conn.get());
  });
}

void BM_StopLoggedInWithWaiter(benchmark::State& state) {
  TimeWaiterEnd(state, [](devsim::DevSimServer&, SimConnection& link) {
    QVNetConnectionStop(link.conn.address());
  });
}

void BM_LinkLossFailsWaiter(benchmark::State& state) {
  TimeWaiterEnd(state, [](devsim::DevSimServer& sim, SimConnection&) { sim.Command("close main"); });
}

// A connection as admin with the password, stopped once its status shows
// the code: the time the stop takes.
void TimeStopAt(benchmark::State& state, const char* password, bool silent, uint32_t code) {
  auto sim = StartedSim(state);
  if (!sim) return;
  if (silent) sim->Command("silent on");  // the login is never answered
  for (auto _ : state) {
    SimConnection link(*sim, "admin", password, true);
    if (link.rec.WaitForCode(code, kConnWaitMs) < 0) return state.SkipWithError("the state was not reached");
    const auto t0 = Clock::now();
    QVNetConnectionStop(link.conn.address());
    state.SetIterationTime(SecondsSince(t0));
  }
}

void BM_StopWhileLoggingIn(benchmark::State& state) { TimeStopAt(state, "secret1", true, QVNetMsgLoginRequest); }

void BM_StopWhileWaitingToReconnect(benchmark::State& state) {
  TimeStopAt(state, "wrong", false, QVNetMsgLoginPasswordError);
}

void BM_DeadLink(benchmark::State& state) {
  TimeScale scale(20);  // heartbeat every 250 ms
  auto sim = StartedSim(state);
  if (!sim) return;
  for (auto _ : state) {
    sim->Command("silent off");
    SimConnection link(*sim, "admin", "secret1", false);
    if (link.WaitLoggedIn(kConnWaitMs) < 0) return state.SkipWithError("no login");
    const auto t0 = Clock::now();
    sim->Command("silent on");
    const bool dead = link.rec.WaitForCode(QVNetMsgConnectClosed, kConnWaitMs) >= 0;
    state.SetIterationTime(SecondsSince(t0));
    if (!dead) state.SkipWithError("never declared dead");
  }
}

}  // namespace

// Each round its own repetition, so that the slowest shows beside the mean
// and the median.
#define QV_CONN_FIGURE(fn)                                                                              \
  BENCHMARK(fn)                                                                                         \
      ->Unit(benchmark::kMillisecond)                                                                   \
      ->UseManualTime()                                                                                 \
      ->Iterations(1)                                                                                   \
      ->Repetitions(kRounds)                                                                            \
      ->ReportAggregatesOnly(true)                                                                      \
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
QV_CONN_FIGURE(BM_Login);
QV_CONN_FIGURE(BM_RequestTimeOut);
QV_CONN_FIGURE(BM_RefusedWhileLoggedOut);
QV_CONN_FIGURE(BM_CancelRequests);
QV_CONN_FIGURE(BM_StopLoggedInWithWaiter);
QV_CONN_FIGURE(BM_StopWhileLoggingIn);
QV_CONN_FIGURE(BM_StopWhileWaitingToReconnect);
QV_CONN_FIGURE(BM_LinkLossFailsWaiter);
QV_CONN_FIGURE(BM_DeadLink);

BENCHMARK_MAIN();
