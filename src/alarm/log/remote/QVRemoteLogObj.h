// The log page's search of the log one device keeps: the JSON query for
// devices whose capabilities offer it, else the log page of older devices
// (QVDeviceLogSearch). The result goes to the receiver (the parent) as a
// QlogEvent (EVT_LOG_RECORDS, its user pointer this object), delivered at
// once, with the entries newest first (the reverse of the order the device
// sent them) as records the receiver takes.
//
// A new search ends the one still open (its session closed) and nothing of
// the old one reaches the receiver afterwards; destroying the object ends
// the open search the same way. Main thread.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "alarm/log/remote/QVDeviceLogSearch.h"

class DeviceIteminfo;
class QVLogBaseClass;

class QVRemoteLogObj : public QObject {
  Q_OBJECT

 public:
  explicit QVRemoteLogObj(QObject* parent);
  ~QVRemoteLogObj() override;

  // Starts a search of the span and main type code (255: all types) on the
  // device; false when the device opened no query (no result follows).
  bool OnSearchLog(const QDateTime& start, const QDateTime& end, int mainType, DeviceIteminfo* device);
  // Ends the open search; no result follows.
  void cancel();
  bool isSearching() const { return m_search != nullptr; }
  // Whether the last result held everything the device sent.
  bool lastSearchComplete() const { return m_lastComplete; }

 signals:
  // Entries received so far of the device's count (0 when it gave none).
  void progress(int received, int total);

 private:
  void onFinished(QVDeviceLogSearch* search, QVDeviceLogSearch::Outcome outcome);
  void dropSearch();

  QObject* m_receiver;
  QPointer<DeviceIteminfo> m_device;
  QVDeviceLogSearch* m_search = nullptr;
  bool m_lastComplete = true;
};
