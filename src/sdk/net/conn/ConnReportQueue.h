// The device's pushed reports of one connection on their way to the alarm
// callback: the receive loop queues each report (a copy) and goes on
// reading, and a thread of the queue's own delivers them in the order they
// came. A reply to a request is thus never held up behind the handling of
// the reports that came before it. The queue holds at most kMaxQueued
// reports; when it is full the receive loop waits for room, so a device
// that pushes faster than the callback keeps up slows down as before
// instead of filling the memory.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ConnReportQueue {
 public:
  using Deliver = std::function<void(uint16_t subtype, const uint8_t* payload, uint32_t length)>;
  static constexpr size_t kMaxQueued = 4096;

  ConnReportQueue() = default;
  ~ConnReportQueue();
  ConnReportQueue(const ConnReportQueue&) = delete;
  ConnReportQueue& operator=(const ConnReportQueue&) = delete;

  // Starts the delivery thread (again after a Close); nothing when open.
  void Open(Deliver deliver);
  // Queues a copy of one report, waiting while the queue is full; false once
  // the queue is closed (the report is dropped).
  bool Push(uint16_t subtype, const void* payload, uint32_t length);
  // Waits until every queued report has been delivered, or the queue closed.
  void Drain();
  // Drops the reports not yet delivered, lets a delivery under way end and
  // joins the thread. Not from inside a delivery.
  void Close();

  size_t Queued() const;

 private:
  struct Report {
    uint16_t subtype;
    std::vector<uint8_t> payload;
  };

  void Run();

  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<Report> m_reports;
  bool m_open = false;
  bool m_delivering = false;
  Deliver m_deliver;
  std::thread m_thread;
};
