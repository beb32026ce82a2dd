// The result of a log search (event EVT_LOG_RECORDS, 1040), posted to the
// receiver that started it: the records of the rows asked for, newest
// first. The event owns the records until the receiver takes them, so a
// result nobody takes is freed with the event.
#pragma once

#include <QEvent>
#include <QList>

class QVLogBaseClass;

class QlogEvent : public QEvent {
 public:
  // total: the rows the search found, of which the records are the ones
  // from offset on (-1: unknown, the records are all there is).
  QlogEvent(int type, QList<QVLogBaseClass*> logs, void* user, int total = -1, int offset = 0);
  ~QlogEvent() override;
  QlogEvent(const QlogEvent&) = delete;
  QlogEvent& operator=(const QlogEvent&) = delete;

  const QList<QVLogBaseClass*>& logs() const { return m_logs; }
  // Hands the records to the caller, who frees them.
  QList<QVLogBaseClass*> takeLogs();
  void* userData() const { return m_user; }
  int total() const { return m_total; }
  int offset() const { return m_offset; }

 private:
  QList<QVLogBaseClass*> m_logs;
  void* m_user = nullptr;
  int m_total = -1;
  int m_offset = 0;
};
