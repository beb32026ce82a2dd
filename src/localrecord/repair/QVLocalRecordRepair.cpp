/*
 * Adapts a playback window's file list to the index repairer and back. The files are copied into
 * index rows, a repairer made for this call reads the missing times on its worker, and the result
 * reaches the caller through done.
 */
#include "localrecord/repair/QVLocalRecordRepair.h"

#include "localrecord/repair/repairRecFile.h"

std::unique_ptr<QObject> QVLocalRecordRepair::repairFiles(const QList<QVLocalPlayFile>& files, const QDateTime& from,
                                                          const QDateTime& to, Done done) {
  QList<QVLocalRecordFileInfo> rows;
  rows.reserve(files.size());
  for (const QVLocalPlayFile& file : files) {
    QVLocalRecordFileInfo row;
    row.filePath = file.filePath;
    row.StartTime = file.StartTime;
    row.EndTime = file.EndTime;
    // A file already playable counts as known, so the repairer leaves its times alone.
    row.timesKnown = file.playable;
    row.Factory = file.Factory;
    rows << row;
  }
  auto job = std::make_unique<repairRecFile>(nullptr, m_db);
  repairRecFile* repairer = job.get();
  // The repairer keeps the rows in their order.
  QObject::connect(repairer, &repairRecFile::sendRepairFishToUI, repairer, [repairer, files, done] {
    // Rows match files by position; the other fields come from the caller's own list.
    QList<QVLocalPlayFile> result = files;
    const QList<QVLocalRecordFileInfo> repaired = repairer->repairedFiles();
    for (int i = 0; i < result.size() && i < repaired.size(); ++i) {
      result[i].StartTime = repaired[i].StartTime;
      result[i].EndTime = repaired[i].EndTime;
      result[i].playable = repaired[i].timesKnown;
    }
    if (done) done(result);
  });
  // The end signal comes through the event loop, so done runs after this function has returned the
  // job; destroying the job drops the connection too.
  if (!repairer->repairFile(rows, from, to)) return nullptr;
  return job;
}
