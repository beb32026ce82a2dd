// The in-memory repair of a local playback window's record files
// (QVLocalRecordRepairApi) over the index's repairer: each call gets a
// repairer of its own, which is the caller's job.
#pragma once

#include "core/services/QVLocalRecordRepairApi.h"

class DataBaseWrap;

class QVLocalRecordRepair : public QVLocalRecordRepairApi {
 public:
  explicit QVLocalRecordRepair(DataBaseWrap* db = nullptr) : m_db(db) {}

  std::unique_ptr<QObject> repairFiles(const QList<QVLocalPlayFile>& files, const QDateTime& from,
                                       const QDateTime& to, Done done) override;

 private:
  DataBaseWrap* m_db = nullptr;
};
