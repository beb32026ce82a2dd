// One batch insertion of prepared devices (each with its own group and its
// channel nodes) with the database job that writes it. The job owns its
// entries until the result event: the database thread fills in their IDs
// while nobody else can add to or take from the batch. The result comes back
// to this object, so two jobs in flight never mix their entries; whoever
// handles finished() takes the entries it keeps, and the rest are freed with
// the job.
#pragma once

#include <QMap>
#include <QObject>

#include "core/device/QVEquipmentTable.h"

class DataBaseWrap;

class DeviceBatchJob : public QObject {
  Q_OBJECT

 public:
  using Batch = QMap<unsigned int, qvDeviceInfos>;

  DeviceBatchJob(quint32 tag, Batch batch);
  ~DeviceBatchJob() override;

  quint32 tag() const { return m_tag; }
  Batch& batch() { return m_batch; }

  // Posts the insertion (db null: the process-wide database). The job then
  // lives until its result event and frees itself after finished().
  void start(DataBaseWrap* db);

  // Frees the objects of an entry that nobody took.
  static void freeEntry(qvDeviceInfos& entry);

 signals:
  // ok: every entry was stored. Entries whose device has an ID were stored.
  void finished(DeviceBatchJob* job, bool ok);

 protected:
  void customEvent(QEvent* event) override;

 private:
  quint32 m_tag;
  Batch m_batch;
};
