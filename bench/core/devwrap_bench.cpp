// Queries per second through the device message worker: requests posted on
// the main thread, answered by events to a receiver. Against a back end
// that answers at once (the worker's own cost; reference: the same calls made
// directly on one thread) and against simulated devices on loopback (one
// device, and four devices served side by side).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "core/device/qvDevWrap.h"
#include "support/TimeScale.h"
#include "wrapper/JsonText.h"
#include "wrapper/WrapperTestSupport.h"
#include "events/CustomEvents.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace {

const char* const kSave = R"({"message": 429, "type": 2000})";
const char* const kSaveData = R"({"set": "bench", "v": 1})";
const char* const kQuery = R"({"message": 429, "type": 900, "data": "{\"get\": \"bench\"}"})";

class CountingReceiver : public QObject {
 public:
  int answers = 0;
  int failures = 0;

 protected:
  void customEvent(QEvent* event) override {
    ++answers;
    if (static_cast<QDevDataEvent*>(event)->m_result < 0) ++failures;
  }
};

// Posts `count` queries spread over the handles and runs the event loop
// until every answer has arrived.
void RunQueries(qvDevWrap& worker, CountingReceiver& receiver, VendorType vendor, const std::vector<void*>& handles,
                const QString& request, int count) {
  const int target = receiver.answers + count;
  for (int i = 0; i < count; ++i)
    worker.postQueryMsgToDev(vendor, handles[static_cast<size_t>(i) % handles.size()], 429, request, &receiver);
  while (receiver.answers < target) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void BM_WorkerQueriesInstantBackEnd(benchmark::State& state) {
  qvDevWrap worker;
  CountingReceiver receiver;
  const std::vector<void*> handles{reinterpret_cast<void*>(0x1000)};
  const int batch = 1000;
  for (auto _ : state) RunQueries(worker, receiver, 1, handles, QStringLiteral("{}"), batch);
  state.SetItemsProcessed(state.iterations() * batch);
  worker.RemoveWebRemoteMap(&receiver);
}
BENCHMARK(BM_WorkerQueriesInstantBackEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the same back-end calls made directly, no thread or event.
void BM_DirectQueriesInstantBackEnd(benchmark::State& state) {
  std::vector<char> buffer(qvDevWrap::kReplyBufferBytes);
  const int batch = 1000;
  for (auto _ : state)
    for (int i = 0; i < batch; ++i)
      benchmark::DoNotOptimize(
          qt_query_param(1, reinterpret_cast<void*>(0x1000), "{}", buffer.data(), qvDevWrap::kReplyBufferBytes));
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_DirectQueriesInstantBackEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// Logged-in device objects of simulated devices, one address each.
struct SimDevices {
  explicit SimDevices(int count) {
    for (int i = 0; i < count; ++i) {
      auto sim = wraptest::StartProfile("dvr-8ch", "", "127.0.0." + std::to_string(10 + i));
      if (!sim) return;
      devBase* dev = devBase::createDev(0);
      const std::string login = wraptest::LoginJson(sim->Endpoint().host, sim->Endpoint().port, "admin", "admin123");
      dev->startConnect({&status, nullptr, login.c_str()});
      if (status.WaitForStatus(EVT_DEV_LOGIN_STATUS, "success", 20000, 0) < 0) return;
      status.Drain();
      sims.push_back(std::move(sim));
      devs.push_back(dev);
      handles.push_back(dev->devHandle());
    }
    ok = true;
  }
  ~SimDevices() {
    for (devBase*& dev : devs) devBase::destroyDev(&dev);
  }
  bool ok = false;
  DevEventRecorder status;
  std::vector<std::unique_ptr<devsim::DevSimServer>> sims;
  std::vector<devBase*> devs;
  std::vector<void*> handles;
};

void BM_WorkerQueriesSimulatedDevices(benchmark::State& state) {
  SimDevices devices(static_cast<int>(state.range(0)));
  if (!devices.ok) {
    state.SkipWithError("simulated devices did not log in");
    return;
  }
  qvDevWrap worker;
  CountingReceiver receiver;
  // Saved once on each device, then read back by every query.
  for (void* handle : devices.handles)
    worker.postSetMsgToDev(0, handle, 429, QString::fromLatin1(kSave), QString::fromLatin1(kSaveData), &receiver);
  while (receiver.answers < int(devices.handles.size()))
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const QString query = QString::fromLatin1(kQuery);
  const int batch = 200;
  for (auto _ : state) RunQueries(worker, receiver, 0, devices.handles, query, batch);
  state.SetItemsProcessed(state.iterations() * batch);
  state.counters["failures"] = receiver.failures;
  worker.RemoveWebRemoteMap(&receiver);
}
BENCHMARK(BM_WorkerQueriesSimulatedDevices)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the same queries made directly, one after the other, on one
// simulated device from the calling thread.
void BM_DirectQueriesSimulatedDevice(benchmark::State& state) {
  SimDevices devices(1);
  if (!devices.ok) {
    state.SkipWithError("simulated device did not log in");
    return;
  }
  void* handle = devices.handles[0];
  qt_set_param(0, handle, kSave, kSaveData);
  std::vector<char> buffer(qvDevWrap::kReplyBufferBytes);
  const int batch = 200;
  int failures = 0;
  for (auto _ : state)
    for (int i = 0; i < batch; ++i)
      if (qt_query_param(0, handle, kQuery, buffer.data(), qvDevWrap::kReplyBufferBytes) < 0) ++failures;
  state.SetItemsProcessed(state.iterations() * batch);
  state.counters["failures"] = failures;
}
BENCHMARK(BM_DirectQueriesSimulatedDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
