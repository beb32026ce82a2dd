// A receiver of the device objects' events for tests: each event is copied
// as it arrives (on the main thread), with the thread it arrived on, and
// waits run the main thread's event loop until an event matches.
#pragma once

#include <json/json.h>

#include <QEvent>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct RecordedEvent {
  int type = 0;
  bool hasData = false;       // m_data was set
  std::string data;           // the payload bytes
  Json::Value json;           // the payload parsed as JSON (null when it is none)
  QString name;               // m_name of a named report
  void* context = nullptr;
  int id = 0;
  int result = -1;
  int alarmType = 0;          // QAlaramEvent only
  bool onMainThread = false;
};

// How long the tests of the device objects wait for an event.
constexpr int kDevEventWaitMs = 20000;

class DevEventRecorder : public QObject {
 public:
  // Sentinel events mark "everything posted before this has arrived".
  static constexpr int kSentinel = 1099;

  const std::vector<RecordedEvent>& Events() const { return m_events; }
  std::vector<RecordedEvent> Of(int type, size_t from = 0) const;
  size_t Count(int type) const { return Of(type).size(); }
  // How many events (sentinels aside) have arrived; readable on any thread,
  // so that a thread firing callbacks can wait for the receiver to keep up.
  size_t Received() const { return m_received.load(); }

  // The index of the first event from `from` on that matches, or -1 after
  // the deadline.
  int WaitFor(const std::function<bool(const RecordedEvent&)>& match, int deadlineMs = 20000, size_t from = 0);
  // An event of the type whose JSON has that "status".
  int WaitForStatus(int type, const std::string& status, int deadlineMs = 20000, size_t from = 0);
  // Posts a sentinel and waits for it: every event posted to this receiver
  // before the call has then been delivered.
  bool Drain(int deadlineMs = 20000);

 protected:
  void customEvent(QEvent* event) override;

 private:
  std::vector<RecordedEvent> m_events;
  std::atomic<size_t> m_received{0};
  int m_sentinels = 0;
};
