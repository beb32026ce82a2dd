/*
 * Keeps a job queue per device and a flag telling whether a drain has been scheduled for it. post
 * appends a job and schedules drain when the flag is down; drain runs jobs until the queue is
 * empty and lowers the flag. dropDevice empties the queue and sleeps on m_idle until the flag
 * falls. m_mutex is held for this bookkeeping, not while a device is answering.
 */
#include "preview/ptz/PtzCommandWorker.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include "core/device/DeviceIteminfo.h"
#include "wrapper/qt/devBase.h"

namespace {

Q_LOGGING_CATEGORY(lcPtzWorker, "qv.preview.ptz")

constexpr int kMaxDeviceThreads = 16;

}  // namespace

PtzCommandWorker* PtzCommandWorker::instance() {
  static PtzCommandWorker* worker = new PtzCommandWorker();
  return worker;
}

PtzCommandWorker::PtzCommandWorker(QObject* parent) : QObject(parent) {
  m_pool.setMaxThreadCount(kMaxDeviceThreads);
}

PtzCommandWorker::~PtzCommandWorker() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    for (auto& entry : m_queues) entry.second.jobs.clear();
  }
  // Waits outside the lock: a running drain needs m_mutex to see m_stopping and finish.
  m_pool.waitForDone();
}

void PtzCommandWorker::watch(DeviceIteminfo* device) {
  if (m_watched.contains(device)) return;
  m_watched.insert(device);
  // The logout signal comes before the device object is destroyed.
  connect(device, &DeviceIteminfo::DevLogout, this, [this, device] { dropDevice(device); },
          Qt::DirectConnection);
  connect(device, &QObject::destroyed, this, [this, device] {
    // Forgetting the address lets a later device object at the same address be connected anew.
    m_watched.remove(device);
    dropDevice(device);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_queues.find(device);
    if (it != m_queues.end() && !it->second.running) m_queues.erase(it);
  });
}

void PtzCommandWorker::post(DeviceIteminfo* device, const QByteArray& json, QObject* context, Done done) {
  if (device == nullptr) return;
  watch(device);
  Job job{device->m_dev, json, QPointer<QObject>(context), std::move(done)};
  bool start = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping) return;
    DeviceQueue& queue = m_queues[device];
    queue.jobs.push_back(std::move(job));
    if (!queue.running) {
      // Raised under the lock that added the job, before drain runs, so a second post cannot start
      // a second drain and break the order.
      queue.running = true;
      start = true;
    }
  }
  if (start) m_pool.start([this, device] { drain(device); });
}

void PtzCommandWorker::drain(DeviceIteminfo* device) {
  for (;;) {
    Job job;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      DeviceQueue& queue = m_queues[device];
      if (queue.jobs.empty() || m_stopping) {
        queue.jobs.clear();
        // Lowered under the same lock that found the queue empty: the next post sees false and
        // schedules a new drain, so no job is left stranded.
        queue.running = false;
        m_idle.notify_all();
        return;
      }
      job = std::move(queue.jobs.front());
      queue.jobs.pop_front();
    }
    const int result = job.dev != nullptr ? job.dev->ptzOperator(job.json.constData()) : -1;
    qCDebug(lcPtzWorker) << "ptz" << job.json << "result" << result;
    // The answer goes through this object's thread; the context is checked
    // there, where it lives.
    QPointer<QObject> context = job.context;
    Done done = std::move(job.done);
    QMetaObject::invokeMethod(
        this,
        [context, done, result] {
          if (context && done) done(result);
        },
        Qt::QueuedConnection);
  }
}

void PtzCommandWorker::dropDevice(DeviceIteminfo* device) {
  std::unique_lock<std::mutex> lock(m_mutex);
  auto it = m_queues.find(device);
  if (it == m_queues.end()) return;
  it->second.jobs.clear();
  // Waiting releases the mutex, which drain needs to lower the flag. A call from the device's own
  // drain thread would wait forever.
  m_idle.wait(lock, [&] { return !it->second.running; });
}

int PtzCommandWorker::pending(DeviceIteminfo* device) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_queues.find(device);
  if (it == m_queues.end()) return 0;
  return static_cast<int>(it->second.jobs.size()) + (it->second.running ? 1 : 0);
}
