/*
 * Stores each delivered event as a RecordedEvent and answers queries over the growing list. Waits
 * hand a predicate to qvtest::waitUntil and rescan the list from the given index. Sentinels raise
 * a counter instead of entering the list, so indices count real events. The list has no lock, so
 * queries belong on the receiver's thread.
 */
#include "DevEventRecorder.h"

#include <QCoreApplication>
#include <QThread>

#include "support/qt/QtTestWait.h"
#include "wrapper/JsonText.h"
#include "events/CustomEvents.h"

std::vector<RecordedEvent> DevEventRecorder::Of(int type, size_t from) const {
  std::vector<RecordedEvent> out;
  for (size_t i = from; i < m_events.size(); ++i)
    if (m_events[i].type == type) out.push_back(m_events[i]);
  return out;
}

// The predicate may see the same event on several polls, so it must not have side effects.
int DevEventRecorder::WaitFor(const std::function<bool(const RecordedEvent&)>& match, int deadlineMs, size_t from) {
  int found = -1;
  qvtest::waitUntil(
      [&] {
        for (size_t i = from; i < m_events.size(); ++i)
          if (match(m_events[i])) {
            found = static_cast<int>(i);
            return true;
          }
        return false;
      },
      deadlineMs);
  return found;
}

// isObject() comes before the lookup because JsonCpp refuses a key lookup on an array or scalar.
int DevEventRecorder::WaitForStatus(int type, const std::string& status, int deadlineMs, size_t from) {
  return WaitFor(
      [&](const RecordedEvent& e) { return e.type == type && e.json.isObject() && e.json["status"] == status; },
      deadlineMs, from);
}

bool DevEventRecorder::Drain(int deadlineMs) {
  const int target = m_sentinels + 1;
  // Qt delivers events of equal priority in posting order and deletes the posted event itself.
  QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(kSentinel)));
  return qvtest::waitUntil([&] { return m_sentinels >= target; }, deadlineMs);
}

void DevEventRecorder::customEvent(QEvent* event) {
  if (event->type() == kSentinel) {
    ++m_sentinels;
    return;
  }
  RecordedEvent r;
  r.type = event->type();
  r.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
  if (auto* e = dynamic_cast<QDevDataEvent*>(event)) {
    r.hasData = e->m_data != nullptr;
    if (r.hasData) r.data.assign(e->m_data, static_cast<size_t>(e->m_len));
    r.name = e->m_name;
    r.context = e->m_context;
    r.id = e->m_id;
    r.result = e->m_result;
  } else if (auto* p = dynamic_cast<QPicDataEvent*>(event)) {
    r.hasData = p->m_data != nullptr;
    if (r.hasData) r.data.assign(p->m_data, static_cast<size_t>(p->m_len));
    r.context = p->m_context;
  } else if (auto* a = dynamic_cast<QAlaramEvent*>(event)) {
    r.hasData = a->m_data != nullptr;
    if (r.hasData) r.data.assign(a->m_data, static_cast<size_t>(a->m_len));
    r.context = a->m_context;
    r.alarmType = a->m_alarmType;
  }
  // A failed parse may leave a partial value, so it is reset to null.
  if (r.hasData && !qvwrapper::ParseJsonText(r.data.c_str(), r.json)) r.json = Json::Value();
  m_events.push_back(std::move(r));
  // Counted after storing, so a counted event is already in the list.
  m_received.fetch_add(1);
}
