// The device message worker: answers through the receiver registry, order
// per device, the copied payload of simple commands, and one silent device
// beside a live one. Devices are the application's device objects logged in
// to simulators; the other vendors' back ends answer at once with -1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/DevTestReceiver.h"
#include "core/device/qvDevWrap.h"
#include "core/sim/SimDevice.h"
#include "core/sim/SimDeviceWait.h"
#include "support/TimeScale.h"
#include "support/WallClock.h"
#include "support/qt/QtTestWait.h"
#include "wrapper/JsonText.h"
#include "wrapper/WrapperTestSupport.h"
#include "events/CustomEvents.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr int kJsonPage = 429;

QString Envelope(int type, const std::string& data = "") {
  Json::Value request;
  request["message"] = kJsonPage;
  request["type"] = type;
  if (!data.empty()) request["data"] = data;
  return QString::fromStdString(qvwrapper::WriteJsonText(request));
}

QString QueryOf(const char* name) { return Envelope(900, std::string("{\"get\": \"") + name + "\"}"); }
QString SaveText(const char* name, int value) {
  return QStringLiteral("{\"set\": \"%1\", \"v\": %2}").arg(QLatin1String(name)).arg(value);
}

// A simulated device with a logged-in device object.
struct SimDevice : qvtest::SimDevice {
  explicit SimDevice(const std::string& host = "127.0.0.1") : qvtest::SimDevice("dvr-8ch", host, "admin", "admin123") {}
};

const QByteArray kPtzUp = R"({"ptz type":"normal","channel":1,"operation":"up","flag":"start","speed":50})";
const QByteArray kPtzStop = R"({"ptz type":"normal","channel":1,"operation":"up","flag":"stop","speed":50})";
constexpr uint16_t kPtzMessage = 101;

// The message types a device received after the first `skip`, in order.
std::vector<uint16_t> ReceivedTypes(const SimDevice& device, size_t skip, std::initializer_list<uint16_t> of) {
  std::vector<uint16_t> types;
  for (const devsim::LogEntry& e : device.sim->Log().Snapshot())
    for (uint16_t t : of)
      if (e.head.MsgType == t) types.push_back(t);
  return std::vector<uint16_t>(types.begin() + std::min(skip, types.size()), types.end());
}


}  // namespace

TEST(DevWrap, AnswersOfEveryKindWithoutADevice) {
  qvDevWrap worker;
  DevTestReceiver r(&worker);
  worker.postQueryMsgToDev(1, nullptr, 77, QStringLiteral("{}"), &r);  // another vendor
  worker.postQueryMsgToDev(0, nullptr, 78, QStringLiteral("{}"), &r);  // no device
  worker.postSetMsgToDev(1, nullptr, 79, QStringLiteral("{}"), QStringLiteral("{}"), &r);
  worker.postSimpleMsgToDev(1, nullptr, 0, 610, &r);
  char payload[16] = "hello";
  worker.postSetSimpleMsgToDev(1, nullptr, 0, 612, payload, sizeof payload, &r);
  std::strcpy(payload, "changed");  // the worker has its own copy
  ASSERT_GE(r.WaitFor([](const RecordedEvent& e) { return e.id == 612; }, qvtest::kSimWaitMs), 0);
  const std::vector<RecordedEvent>& e = r.Events();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].type, EVT_PARAM_QUERY_RESULT);
  EXPECT_EQ(e[0].id, 77);
  EXPECT_EQ(e[0].result, -1);
  EXPECT_EQ(e[0].data, "") << "a failed query answers an empty text";
  EXPECT_EQ(e[1].id, 78);
  EXPECT_EQ(e[1].result, -4);
  EXPECT_EQ(e[2].type, EVT_PARAM_SET_RESULT);
  EXPECT_EQ(e[2].id, 79);
  EXPECT_FALSE(e[2].hasData);
  EXPECT_EQ(e[3].type, EVT_SIMPLE_CMD_RESULT);
  EXPECT_EQ(e[3].id, 610);
  EXPECT_FALSE(e[3].hasData);
  EXPECT_EQ(e[4].type, EVT_SIMPLE_CMD_RESULT);
  EXPECT_EQ(e[4].data, "hello");
  for (const RecordedEvent& x : e) {
    EXPECT_TRUE(x.onMainThread);
    EXPECT_EQ(x.context, nullptr);
  }
  EXPECT_TRUE(worker.isIntab(&r));
}

TEST(DevWrap, OneProcessWideWorkerEvenWhenTwoThreadsAskAtOnce) {
  std::atomic<bool> go{false};
  qvDevWrap* seen[2] = {nullptr, nullptr};
  std::thread a([&] {
    while (!go) std::this_thread::yield();
    seen[0] = qvDevWrap::getDevWrap();
  });
  std::thread b([&] {
    while (!go) std::this_thread::yield();
    seen[1] = qvDevWrap::getDevWrap();
  });
  go = true;
  a.join();
  b.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(qvDevWrap::getDevWrap(), seen[0]);
}

TEST(DevWrap, RequestsOfOneDeviceRunInTheOrderOfPostingAcrossReceivers) {
  qvtest::ScopedTimeScale scale(10);
  SimDevice device;
  ASSERT_TRUE(device.loggedIn);
  qvDevWrap worker;
  DevTestReceiver first(&worker), second(&worker);
  std::vector<std::pair<int, int>> arrivals;  // (receiver, event type)
  first.onEvent = [&](const RecordedEvent& e) { arrivals.push_back({0, e.type}); };
  second.onEvent = [&](const RecordedEvent& e) { arrivals.push_back({1, e.type}); };
  constexpr int kRounds = 6;
  for (int i = 0; i < kRounds; ++i) {
    DevTestReceiver* r = i % 2 == 0 ? &first : &second;
    worker.postSetMsgToDev(0, device.handle(), kJsonPage, Envelope(2000), SaveText("order", i), r);
    worker.postQueryMsgToDev(0, device.handle(), kJsonPage, QueryOf("order"), r);
  }
  ASSERT_TRUE(qvtest::waitUntil([&] { return arrivals.size() == 2 * kRounds; }, qvtest::kSimWaitMs));
  for (int i = 0; i < kRounds; ++i) {
    EXPECT_EQ(arrivals[2 * i], std::make_pair(i % 2, int(EVT_PARAM_SET_RESULT))) << i;
    EXPECT_EQ(arrivals[2 * i + 1], std::make_pair(i % 2, int(EVT_PARAM_QUERY_RESULT))) << i;
  }
  // Each query read what the save just before it wrote.
  for (DevTestReceiver* r : {&first, &second}) {
    const std::vector<RecordedEvent> replies = r->Of(EVT_PARAM_QUERY_RESULT);
    ASSERT_EQ(replies.size(), size_t(kRounds / 2));
    for (size_t k = 0; k < replies.size(); ++k) {
      EXPECT_EQ(replies[k].result, 0);
      EXPECT_EQ(replies[k].id, kJsonPage);
      EXPECT_EQ(replies[k].json["v"].asInt(), int(2 * k + (r == &second ? 1 : 0)));
    }
    for (const RecordedEvent& s : r->Of(EVT_PARAM_SET_RESULT)) EXPECT_EQ(s.result, 0);
  }
}

TEST(DevWrap, AReceiverThatUnregisteredGetsNothingButItsRequestStillRuns) {
  qvtest::ScopedTimeScale scale(10);
  SimDevice device;
  ASSERT_TRUE(device.loggedIn);
  ASSERT_EQ(device.sim->Command("delay 300").rfind("ok", 0), 0u);
  qvDevWrap worker;
  DevTestReceiver gone(&worker), live(&worker);
  const size_t before = device.received(kJsonPage);
  worker.postSetMsgToDev(0, device.handle(), kJsonPage, Envelope(2000), SaveText("late", 1), &gone);
  worker.RemoveWebRemoteMap(&gone);  // while the device still takes its time
  EXPECT_FALSE(worker.isIntab(&gone));
  worker.postQueryMsgToDev(0, device.handle(), kJsonPage, QueryOf("late"), &live);
  ASSERT_GE(live.WaitFor([](const RecordedEvent& e) { return e.type == EVT_PARAM_QUERY_RESULT; }, qvtest::kSimWaitMs), 0);
  EXPECT_EQ(live.Events().back().json["v"].asInt(), 1) << "the save ran on the device";
  EXPECT_EQ(device.received(kJsonPage), before + 2);
  ASSERT_TRUE(gone.Drain());
  EXPECT_TRUE(gone.Events().empty());
}

TEST(DevWrap, ASilentDeviceDoesNotHoldUpALiveOne) {
  qvtest::ScopedTimeScale scale(10);
  SimDevice silent("127.0.0.2"), live("127.0.0.3");
  ASSERT_TRUE(silent.loggedIn);
  ASSERT_TRUE(live.loggedIn);
  qvDevWrap worker;
  DevTestReceiver fromSilent(&worker), fromLive(&worker);
  ASSERT_EQ(silent.sim->Command("silent on").rfind("ok", 0), 0u);
  worker.postQueryMsgToDev(0, silent.handle(), kJsonPage, QueryOf("anything"), &fromSilent);
  ASSERT_TRUE(qvtest::waitUntil([&] { return silent.received(kJsonPage) == 1; }, qvtest::kSimWaitMs)) << "the silent device has it";
  QElapsedTimer clock;
  clock.start();
  worker.postSetMsgToDev(0, live.handle(), kJsonPage, Envelope(2000), SaveText("k", 5), &fromLive);
  worker.postQueryMsgToDev(0, live.handle(), kJsonPage, QueryOf("k"), &fromLive);
  ASSERT_GE(fromLive.WaitFor([](const RecordedEvent& e) { return e.type == EVT_PARAM_QUERY_RESULT; }, qvtest::kSimWaitMs), 0);
  EXPECT_EQ(fromLive.Events().back().json["v"].asInt(), 5);
  EXPECT_TRUE(fromSilent.Events().empty()) << "answered before the silent device's time-out (" << clock.elapsed()
                                           << " ms)";
  // The silent device's query ends with its time-out, as a failure.
  ASSERT_GE(fromSilent.WaitFor([](const RecordedEvent& e) { return e.type == EVT_PARAM_QUERY_RESULT; }, qvtest::kSimWaitMs), 0);
  EXPECT_LT(fromSilent.Events().back().result, 0);
  EXPECT_EQ(fromSilent.Events().back().data, "");
}

// A device going away: its queued requests, of every kind, are dropped and
// never reach it; the one running has returned (the only one to answer)
// before the wrapper handle may be destroyed.
TEST(DevWrap, DroppingADeviceEndsItsQueueBeforeItsHandleGoes) {
  struct Case {
    const char* name;
    const char* simCommand;  // how the device leaves the first command unanswered
    bool ptz;                // three PTZ commands and a query, else four queries
    uint16_t runs;           // the message type of the command that runs
  } cases[] = {
      {"queries", "silent on", false, kJsonPage},
      {"PTZ commands and a query", "ignore 101", true, kPtzMessage},
  };
  qvtest::ScopedTimeScale scale(10);
  const int ptz = int(qvDevWrap::ptzResultEvent());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimDevice device;
    ASSERT_TRUE(device.loggedIn);
    qvDevWrap worker;
    DevTestReceiver r(&worker);
    ASSERT_EQ(device.sim->Command(c.simCommand).rfind("ok", 0), 0u);
    for (int i = 1; i <= 3; ++i) {
      if (c.ptz)
        worker.postPtzToDev(0, device.handle(), i, kPtzUp, &r);
      else
        worker.postQueryMsgToDev(0, device.handle(), kJsonPage, QueryOf("anything"), &r);
    }
    worker.postQueryMsgToDev(0, device.handle(), kJsonPage, QueryOf("anything"), &r);
    ASSERT_TRUE(qvtest::waitUntil([&] { return device.received(c.runs) == 1; }, qvtest::kSimWaitMs)) << "the first one runs";
    void* const handle = device.handle();
    EXPECT_EQ(worker.pending(handle), 4);
    worker.dropRequests(handle);
    EXPECT_EQ(worker.pending(handle), 1) << "only the running command is left";
    device.sdk->stopConnect();
    worker.dropDevice(handle);
    worker.dropDevice(handle);  // nothing left: returns at once
    EXPECT_EQ(worker.pending(handle), 0);
    devBase::destroyDev(&device.sdk);
    ASSERT_TRUE(r.Drain());
    if (c.ptz) {
      EXPECT_LE(r.Count(ptz), 1u) << "only the command that was running answers";
      for (const RecordedEvent& e : r.Of(ptz)) EXPECT_EQ(e.id, 1);
      EXPECT_EQ(r.Count(EVT_PARAM_QUERY_RESULT), 0u);
      EXPECT_EQ(device.received(kJsonPage), 0u);
    } else {
      EXPECT_LE(r.Count(EVT_PARAM_QUERY_RESULT), 1u) << "only the request that was running answers";
    }
    EXPECT_EQ(device.received(c.runs), 1u);
  }
}

TEST(DevWrap, SimpleCommandZeroIsSentAsStatusRequest) {
  qvtest::ScopedTimeScale scale(10);
  SimDevice device;
  ASSERT_TRUE(device.loggedIn);
  qvDevWrap worker;
  DevTestReceiver r(&worker);
  const size_t before = device.received(890);
  worker.postSimpleMsgToDev(0, device.handle(), 0, 611, &r);
  ASSERT_GE(r.WaitFor([](const RecordedEvent& e) { return e.type == EVT_SIMPLE_CMD_RESULT; }, qvtest::kSimWaitMs), 0);
  EXPECT_EQ(r.Events().back().id, 611);
  ASSERT_TRUE(qvtest::waitUntil([&] { return device.received(890) > before; }, qvtest::kSimWaitMs));
  bool found = false;
  for (const devsim::LogEntry& e : device.sim->Log().Snapshot())
    found = found || (e.head.MsgType == 890 && e.head.MsgSubType == 611);
  EXPECT_TRUE(found);
}

TEST(DevWrap, ReceiversGoingAwayWhileAnswersArrive) {
  qvDevWrap worker;
  DevTestReceiver stays(&worker);
  constexpr int kReceivers = 200;
  constexpr int kDevices = 8;  // run side by side on pool threads
  for (int i = 0; i < kReceivers; ++i) {
    auto shortLived = std::make_unique<DevTestReceiver>(&worker);
    for (int d = 0; d < kDevices; ++d) {
      void* handle = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + d));
      worker.postQueryMsgToDev(1, handle, i, QStringLiteral("{}"), shortLived.get());
      worker.postQueryMsgToDev(1, handle, i, QStringLiteral("{}"), &stays);
    }
    if (i % 3 == 0) QCoreApplication::processEvents();
    shortLived.reset();  // unregisters; answers may be on their way
  }
  ASSERT_TRUE(qvtest::waitUntil([&] { return stays.Events().size() == size_t(kReceivers * kDevices); }, qvtest::kSimWaitMs));
  for (const RecordedEvent& e : stays.Events()) EXPECT_EQ(e.result, -1);
}

TEST(DevWrap, DeviceObjectsQueueTheirParameterPagesToTheProcessWorker) {
  qvtest::ScopedTimeScale scale(10);
  SimDevice device;
  ASSERT_TRUE(device.loggedIn);
  qvDevWrap* worker = qvDevWrap::getDevWrap();
  ASSERT_NE(worker, nullptr);
  DevTestReceiver page(worker);
  device.sdk->setParam(Envelope(2000), SaveText("through", 7), kJsonPage, &page);
  device.sdk->queryParam(QueryOf("through"), kJsonPage, &page);
  ASSERT_GE(page.WaitFor([](const RecordedEvent& e) { return e.type == EVT_PARAM_QUERY_RESULT; }, qvtest::kSimWaitMs), 0);
  ASSERT_EQ(page.Events().size(), 2u);
  EXPECT_EQ(page.Events()[0].type, EVT_PARAM_SET_RESULT);
  EXPECT_EQ(page.Events()[0].result, 0);
  EXPECT_EQ(page.Events()[1].json["v"].asInt(), 7);
  EXPECT_TRUE(worker->isIntab(&page));
}


// Every kind of command of one device, PTZ among them, runs in the order of
// posting and answers in that order; PTZ answers carry the caller's tag and
// the text sent.
TEST(DevWrap, CommandsOfEveryKindRunInTheOrderOfPosting) {
  qvtest::ScopedTimeScale scale(10);
  SimDevice device;
  ASSERT_TRUE(device.loggedIn);
  qvDevWrap worker;
  DevTestReceiver r(&worker);
  std::vector<int> answers;  // event types, in arrival order
  r.onEvent = [&](const RecordedEvent& e) { answers.push_back(e.type); };
  const int ptz = int(qvDevWrap::ptzResultEvent());
  const size_t before = ReceivedTypes(device, 0, {kPtzMessage, kJsonPage}).size();
  worker.postPtzToDev(0, device.handle(), 7, kPtzUp, &r);
  worker.postSetMsgToDev(0, device.handle(), kJsonPage, Envelope(2000), SaveText("between", 3), &r);
  worker.postPtzToDev(0, device.handle(), 8, kPtzStop, &r);
  worker.postQueryMsgToDev(0, device.handle(), kJsonPage, QueryOf("between"), &r);
  ASSERT_TRUE(qvtest::waitUntil([&] { return answers.size() == 4; }, qvtest::kSimWaitMs));
  EXPECT_EQ(answers, (std::vector<int>{ptz, EVT_PARAM_SET_RESULT, ptz, EVT_PARAM_QUERY_RESULT}));
  EXPECT_EQ(ReceivedTypes(device, before, {kPtzMessage, kJsonPage}),
            (std::vector<uint16_t>{kPtzMessage, kJsonPage, kPtzMessage, kJsonPage}));
  const std::vector<RecordedEvent> ptzAnswers = r.Of(ptz);
  ASSERT_EQ(ptzAnswers.size(), 2u);
  EXPECT_EQ(ptzAnswers[0].id, 7);
  EXPECT_EQ(ptzAnswers[0].json["flag"].asString(), "start");
  EXPECT_EQ(ptzAnswers[1].id, 8);
  EXPECT_EQ(ptzAnswers[1].json["flag"].asString(), "stop");
  EXPECT_EQ(r.Of(EVT_PARAM_QUERY_RESULT).back().json["v"].asInt(), 3);
  // The worker posts a command's answer before it takes the command off its
  // queue: the queue empties right after the last answer.
  EXPECT_TRUE(qvtest::waitUntil([&] { return worker.pending(device.handle()) == 0; }, qvtest::kSimWaitMs));
}

// Two devices side by side: PTZ commands of a live device are answered while
// a silent device still holds its first one, whose queue waits behind it;
// removing the silent device then drops what waits, and its logout ends the
// running command's wait instead of waiting it out. The SDK's PTZ time-out
// keeps its full 5 s here, far beyond the live device's answers.
TEST(DevWrap, PtzCommandsOfTwoDevicesRunSideBySide) {
  SimDevice silent("127.0.0.4"), live("127.0.0.5");
  ASSERT_TRUE(silent.loggedIn);
  ASSERT_TRUE(live.loggedIn);
  qvDevWrap worker;
  DevTestReceiver fromSilent(&worker), fromLive(&worker);
  ASSERT_EQ(silent.sim->Command("ignore 101").rfind("ok", 0), 0u);
  worker.postPtzToDev(0, silent.handle(), 1, kPtzUp, &fromSilent);
  worker.postPtzToDev(0, silent.handle(), 2, kPtzStop, &fromSilent);
  ASSERT_TRUE(qvtest::waitUntil([&] { return silent.received(kPtzMessage) == 1; }, qvtest::kSimWaitMs));
  for (int tag = 1; tag <= 3; ++tag) worker.postPtzToDev(0, live.handle(), tag, kPtzUp, &fromLive);
  const int ptz = int(qvDevWrap::ptzResultEvent());
  ASSERT_TRUE(qvtest::waitUntil([&] { return fromLive.Count(ptz) == 3; }, qvtest::kSimWaitMs));
  EXPECT_EQ(live.received(kPtzMessage), 3u);
  std::vector<int> tags;
  for (const RecordedEvent& e : fromLive.Of(ptz)) tags.push_back(e.id);
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(fromSilent.Count(ptz), 0u) << "the silent device still holds its first command";
  EXPECT_EQ(worker.pending(silent.handle()), 2);

  void* const handle = silent.handle();
  QElapsedTimer removal;
  removal.start();
  worker.dropRequests(handle);
  silent.sdk->stopConnect();
  worker.dropDevice(handle);
  if (qvtest::kWallClockAssertions) {
    EXPECT_LT(removal.elapsed(), 2500) << "the removal waited for the PTZ time-out";
  }
  devBase::destroyDev(&silent.sdk);
  ASSERT_TRUE(fromSilent.Drain());
  ASSERT_EQ(fromSilent.Count(ptz), 1u) << "only the running command answers";
  EXPECT_EQ(fromSilent.Of(ptz)[0].id, 1);
  EXPECT_NE(fromSilent.Of(ptz)[0].result, 0);
  EXPECT_EQ(silent.received(kPtzMessage), 1u);
}
