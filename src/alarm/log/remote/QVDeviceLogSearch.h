// One search of a device's own log: the JSON query's session (its chunks
// arrive on a device SDK thread, are read there and posted here) or the
// query of the log page of older devices (its reply arrives as event 1027).
// It collects the entries until the last chunk or the reply, then hands
// them to its owner. Each search is an object of its own, so that whatever
// an ended search still had on its way (a late chunk, a reply of the device
// message worker) goes with the object and never reaches a later search.
// Destroying it ends its session first. Main thread, except the chunk
// callback.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>

#include "alarm/log/devicelog/QVDeviceLogEntry.h"
#include "wrapper/qt/DevSessionHandle.h"

class DeviceIteminfo;

class QVDeviceLogSearch : public QObject {
 public:
  // A search keeps no more entries than this; the rest of the device's
  // answer is dropped (and the search reads as incomplete).
  static constexpr int kMaxEntries = 100000;

  struct Outcome {
    QList<QVDeviceLogEntry> entries;  // in the order they arrived
    bool complete = true;             // false: the device ended early, or too many entries
  };
  using Finished = std::function<void(QVDeviceLogSearch* search, Outcome outcome)>;
  using Progress = std::function<void(int received, int total)>;

  QVDeviceLogSearch(Finished finished, Progress progress, QObject* parent = nullptr);
  ~QVDeviceLogSearch() override;

  // Starts the JSON query on the device; false when it did not open.
  bool startJsonQuery(DeviceIteminfo* device, const QDateTime& start, const QDateTime& end, int mainType);
  // Queues the query of the log page; false without a device object.
  bool startLogPageQuery(DeviceIteminfo* device, const QDateTime& start, const QDateTime& end, int mainType);
  // Ends the session now; nothing more is collected.
  void stop();

  // The reply callback of the JSON query (SDK thread; user is the search).
  static void onChunk(const void* body, uint32_t length, void* user);

 protected:
  void customEvent(QEvent* event) override;

 private:
  void takeEntries(const QList<QVDeviceLogEntry>& entries);
  void finish(bool complete);

  Finished m_finished;
  Progress m_progress;
  DevSessionHandle m_session;
  QByteArray m_request;  // the JSON query's text, alive while its session is open
  bool m_pageQuery = false;
  bool m_done = false;
  bool m_truncated = false;
  int m_total = 0;
  QList<QVDeviceLogEntry> m_entries;
};
