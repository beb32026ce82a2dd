/*
 * Watches the free space of the record paths in regular passes on a worker thread and decides
 * where recording goes on. Each scanDisk() measures the paths, then deletes old recordings, moves
 * the current status to another path, or stops recording when no path has room. The path list's
 * mutex is held for the whole decision, and the signals go out after its release. Between passes
 * the object remembers whether recording stopped for lack of room and in which folder.
 */
#include "localrecord/paths/qvLocalDiskMng.h"

#include <QMutexLocker>

#include "core/services/qvDiskWorkThreadWrap.h"
#include "localrecord/paths/QVDiskSpaceProvider.h"
#include "localrecord/paths/QVRecordPathList.h"
#include "localrecord/plans/LocalRecordLog.h"
#include "settings/QVAppSettings.h"

// The recycler gets the same path list and index by reference, so both must outlive the manager.
qvLocalDiskMng::qvLocalDiskMng(QVRecordPathList& paths, QVLocalRecordFileInfosMng& index, Seams seams,
                               QObject* parent)
    : QObject(parent), m_paths(paths), m_index(index), m_recycler(paths, index), m_seams(std::move(seams)) {}

qvLocalDiskMng::qvLocalDiskMng(QVRecordPathList& paths, QVLocalRecordFileInfosMng& index, QObject* parent)
    : qvLocalDiskMng(paths, index, Seams(), parent) {}

qvLocalDiskMng::~qvLocalDiskMng() = default;

void qvLocalDiskMng::initDiskMng() {
  // The worker is made once and used again when work is started after a stop.
  if (!m_worker) m_worker = new qvDiskWorkThreadWrap(this);
  m_worker->startWork(kPassIntervalMs, [this] { scanDisk(); }, true);
}

void qvLocalDiskMng::stopWork() {
  if (m_worker) m_worker->stopWork();
}

void qvLocalDiskMng::stopAndWait() {
  if (m_worker) m_worker->exitThread();
}

bool qvLocalDiskMng::isWorking() const { return m_worker && m_worker->isThreadRun(); }

// Takes no lock; the caller holds the path list's mutex.
QString qvLocalDiskMng::getRecrodDir() const { return m_paths.currentPath(); }

int qvLocalDiskMng::overwrite() const {
  // The seam goes before the setting. With neither, 0 applies: overwrite the oldest.
  if (m_seams.overwrite) return m_seams.overwrite();
  QVAppSettings* settings = QVAppSettings::instance();
  return settings ? settings->localRecordOverwriteIndex.value() : 0;
}

QDate qvLocalDiskMng::today() const { return m_seams.today ? m_seams.today() : QDate::currentDate(); }

// Compares with 1, since 2 marks a default folder without room. The index must be valid.
bool qvLocalDiskMng::hasRoom(int index) const { return m_paths.records().at(index).hasSpace == 1; }

// The first match in list order wins. Paths that are off are passed over, and -1 for except leaves
// none out.
int qvLocalDiskMng::nextWithRoom(int except) const {
  const QList<SavePathInfo>& records = m_paths.records();
  for (int i = 0; i < records.size(); ++i)
    if (i != except && records.at(i).status == SAVE_PATH_USABLE && records.at(i).hasSpace == 1) return i;
  return -1;
}

void qvLocalDiskMng::measureAll(QStringList& warnings) {
  // Runs 0, 1, 2 and back to 0, one step a call; scanDisk() asks for a refresh of the shown sizes
  // when it finds 0.
  m_scanCount = m_scanCount < 2 ? m_scanCount + 1 : 0;
  quint64 limit = 600;
  if (m_seams.diskFreeMiB) {
    limit = m_seams.diskFreeMiB();
  } else if (QVAppSettings* settings = QVAppSettings::instance()) {
    limit = quint64(qMax(0, settings->diskFree.value()));
  }
  for (SavePathInfo& record : m_paths.records()) {
    if (record.Filepath.isEmpty()) continue;
    const QVDiskSpaceProvider::Volume volume = m_paths.disks().measure(record.Filepath);
    // A volume that can't be measured counts as full, so a record path on it gets no recording and
    // a watched folder on it gives a warning.
    const quint64 free = volume.ok ? volume.freeMiB : 0;
    if (record.status == SAVE_PATH_WATCHED) {
      if (free > limit) {
        // Forgetting the last warning lets the next shortage warn at once instead of waiting out
        // the interval.
        m_lastWarning.remove(record.Filepath);
        continue;
      }
      const auto last = m_lastWarning.constFind(record.Filepath);
      if (last == m_lastWarning.constEnd() || m_passes - *last >= quint64(kWarnEveryPasses)) {
        m_lastWarning[record.Filepath] = m_passes;
        warnings << record.Filepath;
      }
      continue;
    }
    // Free space equal to the reserve is already full: 3072 free with 3072 reserved gives 0.
    record.freeSize = free;
    record.hasSpace = free > record.reservedSize ? 1 : 0;
  }
}

// Index must be valid and the mutex held. Without toHeadroom every qualifying file up to the limit
// of the pass goes; with it, deletion stops once free space is above the reserve plus the
// headroom.
int qvLocalDiskMng::recycleFor(int index, const QDate& savedUpTo, bool toHeadroom) {
  const QString folder = m_paths.records().at(index).Filepath;
  const quint64 reserve = m_paths.records().at(index).reservedSize;
  const QVDiskSpaceProvider::Volume volume = m_paths.disks().measure(folder);
  if (!volume.ok) return 0;
  QVRecordRecycler::Request request;
  // The whole volume is named, not the folder: old recordings of another record path on the same
  // volume may go too, as they free the same space.
  request.volumes = {volume.id};
  request.savedUpTo = savedUpTo;
  request.today = today();
  request.maxFiles = kMaxFilesPerPass;
  request.isOpen = m_seams.isOpenPath;
  if (toHeadroom) {
    const QVDiskSpaceProvider& disks = m_paths.disks();
    const quint64 wanted = reserve + m_seams.headroomMiB;
    request.enough = [&disks, folder, wanted] {
      const QVDiskSpaceProvider::Volume now = disks.measure(folder);
      return now.ok && now.freeMiB > wanted;
    };
  }
  return m_recycler.recycle(request);
}

void qvLocalDiskMng::scanDisk() {
  QStringList warnings;
  QString change;
  bool announce = false;
  bool refresh = false;
  bool recordingChanged = false;
  {
    QMutexLocker locker(&m_paths.mutex());
    ++m_passes;
    measureAll(warnings);
    refresh = m_scanCount == 0;
    const int setting = overwrite();
    const int current = m_paths.currentIndex();
    QList<SavePathInfo>& records = m_paths.records();

    // Room is made only for recording that goes on or waits for room: with
    // nothing being written a full path keeps its recordings, the newest
    // ones just closed by a stop among them.
    const bool wantsRoom = m_stoppedForFull || !m_seams.isRecording || m_seams.isRecording();
    // The current path has room: follow the recording state and delete ahead of need or by age.
    // The current path doesn't change here.
    if (current >= 0 && hasRoom(current)) {
      const bool recording = m_seams.isRecording ? m_seams.isRecording() : m_recordingFlag;
      recordingChanged = recording != m_recordingFlag;
      m_recordingFlag = recording;
      // Overwriting with no other path to go to: the oldest recordings go a
      // little before the path is full, so that what is recorded until the
      // next pass never eats into the reserve.
      const SavePathInfo& path = records.at(current);
      // Starting at half the headroom and deleting up to all of it avoids a deletion in every
      // pass. With a reserve of 3072 and a headroom of 1000, say, it starts at 3572 free and ends
      // above 4072.
      if (setting == 0 && wantsRoom && nextWithRoom(current) < 0 &&
          path.freeSize <= path.reservedSize + m_seams.headroomMiB / 2)
        recycleFor(current, QDate(), true);
      // Retention: recordings more than N days old go from every record volume.
      if (setting >= 1) {
        // One day more than in the full case below: with 7 days on the 20th, recordings up to the
        // 12th go and those of the 13th stay.
        const QDate upTo = today().addDays(-setting - 1);
        for (int i = 0; i < records.size(); ++i)
          if (records.at(i).status != SAVE_PATH_WATCHED) recycleFor(i, upTo, false);
      }
    } else if (current >= 0 || m_stoppedForFull) {
      // A usable path with room comes before any deletion. With no current path the index is -1,
      // which leaves none out.
      int next = nextWithRoom(current);
      // Where recording is to go on: the full current path, or the one
      // recording stopped in (else the first usable path).
      int target = current;
      if (target < 0) {
        for (int i = 0; i < records.size() && target < 0; ++i)
          if (records.at(i).Filepath == m_stoppedPath && records.at(i).status == SAVE_PATH_USABLE) target = i;
        for (int i = 0; i < records.size() && target < 0; ++i)
          if (records.at(i).status == SAVE_PATH_USABLE) target = i;
      }
      int deleted = 0;
      // A setting of -1 never deletes, even if recording must stop for it.
      if (next < 0 && target >= 0 && setting >= 0 && wantsRoom) {
        // On a full path the limit is a day tighter than retention: with 7 days on the 20th,
        // recordings of the 13th may go as well. An invalid date sets no limit.
        const QDate upTo = setting == 0 ? QDate() : today().addDays(-setting);
        deleted = recycleFor(target, upTo, true);
        // Nothing finished to delete where recording is (every file there is
        // being written): the other record paths' old recordings make room,
        // and recording moves there at once rather than stopping.
        int elsewhere = 0;
        for (int i = 0; deleted == 0 && elsewhere == 0 && i < records.size(); ++i)
          if (i != target && records.at(i).status == SAVE_PATH_USABLE) elsewhere = recycleFor(i, upTo, true);
        QStringList ignored;
        // hasSpace still holds the values from before the deletion, and the choices below depend
        // on it. The warnings were already collected by the first measurement of this pass.
        if (deleted > 0 || elsewhere > 0) measureAll(ignored);
        if (elsewhere > 0) next = nextWithRoom(current);
      }
      if (next >= 0) {
        // The full path becomes usable rather than off, so it can take over again later. Changing
        // both statuses together keeps a single path current.
        if (current >= 0) records[current].status = SAVE_PATH_USABLE;
        records[next].status = SAVE_PATH_CURRENT;
        change = records.at(next).Filepath;
        announce = true;
        m_stoppedForFull = false;
        qCInfo(lcLocalRecord) << "record path" << change << "takes over from a full one";
      } else if (target >= 0 && (hasRoom(target) || (current >= 0 && deleted > 0))) {
        // Room freed (or being freed) where recording is.
        if (current < 0) {
          records[target].status = SAVE_PATH_CURRENT;
          change = records.at(target).Filepath;
          announce = true;
          m_stoppedForFull = false;
          qCInfo(lcLocalRecord) << "record path" << change << "has room again";
        }
      } else if (current >= 0 && wantsRoom) {
        records[current].status = SAVE_PATH_USABLE;
        m_stoppedPath = records.at(current).Filepath;
        m_stoppedForFull = true;
        announce = true;
        qCWarning(lcLocalRecord) << "every record path is full; recording stops";
      }
    }
  }
  // Emitted after the lock is released, because a slot that runs directly and locks the same mutex
  // would otherwise block for good.
  if (refresh) emit UpdataFreesize();
  if (recordingChanged) emit recordingChange(m_recordingFlag);
  for (const QString& path : warnings) emit diskFullReq(path);
  if (announce) emit diskPathChange(change);
}
