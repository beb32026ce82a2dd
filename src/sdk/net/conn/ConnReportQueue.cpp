/*
 * Passes reports from the thread that calls Push to a delivery thread that runs the callback
 * outside the lock. A single condition variable serves a full Push, a waiting Drain and an idle
 * Run, so each change wakes all of them and each tests its own condition again. Close ends every
 * wait, and Open can then start afresh.
 */
#include "sdk/net/conn/ConnReportQueue.h"

ConnReportQueue::~ConnReportQueue() { Close(); }

void ConnReportQueue::Open(Deliver deliver) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_open) return;
  m_open = true;
  m_deliver = std::move(deliver);
  m_thread = std::thread([this] { Run(); });
}

bool ConnReportQueue::Push(uint16_t subtype, const void* payload, uint32_t length) {
  // Copied before the lock is taken, so a large payload does not hold up the delivery thread.
  Report report{subtype, {}};
  if (payload != nullptr && length != 0) {
    const auto* bytes = static_cast<const uint8_t*>(payload);
    report.payload.assign(bytes, bytes + length);
  }
  std::unique_lock<std::mutex> lock(m_lock);
  m_changed.wait(lock, [this] { return !m_open || m_reports.size() < kMaxQueued; });
  if (!m_open) return false;
  m_reports.push_back(std::move(report));
  m_changed.notify_all();
  return true;
}

void ConnReportQueue::Drain() {
  std::unique_lock<std::mutex> lock(m_lock);
  // An empty queue is not enough, since Run removes a report before delivering it. Called from
  // inside a delivery, this would wait until the queue is closed.
  m_changed.wait(lock, [this] { return !m_open || (m_reports.empty() && !m_delivering); });
}

void ConnReportQueue::Close() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_open = false;
    m_reports.clear();
    thread = std::move(m_thread);
    m_changed.notify_all();
  }
  // Joined without the lock, because Run must take it again after a delivery before it can see
  // m_open and return.
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(m_lock);
  m_deliver = nullptr;
}

size_t ConnReportQueue::Queued() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_reports.size();
}

void ConnReportQueue::Run() {
  std::unique_lock<std::mutex> lock(m_lock);
  for (;;) {
    m_changed.wait(lock, [this] { return !m_open || !m_reports.empty(); });
    // Tested before the queue, so closing wins over reports still waiting.
    if (!m_open) return;
    Report report = std::move(m_reports.front());
    m_reports.pop_front();
    m_delivering = true;
    m_changed.notify_all();  // room for a waiting Push
    lock.unlock();
    // m_deliver changes only while no thread runs.
    m_deliver(report.subtype, report.payload.empty() ? nullptr : report.payload.data(),
            static_cast<uint32_t>(report.payload.size()));
    lock.lock();
    m_delivering = false;
    m_changed.notify_all();
  }
}
