// The local-record engine: every kPassIntervalMs it records the started
// channels of the record-state model whose strategy marks the current
// half-hour for normal recording, each through a live stream of its own into
// files "<record path>/yyyyMMdd/<channel ID>_<channel name>_<yyyyMMddhhmmss>"
// (a number field before the time when that name is taken, "_hik"/"_dh" for
// vendors 1 and 2, the extension of "file/RecordType"), switched after the
// strategy's interval and at midnight. Each file is indexed when it opens
// and gets its times when it closes.
//
// A file switch (the interval, midnight, a move of the record path) goes
// through the player's own switch: the new file begins at the key frame
// that ends the old one, so no frame is lost between them. Once the player
// reports the switch ("record file switched", the old file complete), the
// old file's times are read from the file and written into its row in the
// same transaction as the new file's row. A switch the player refuses falls
// back to stopping and starting the recording, which loses the frames up
// to the next key frame: a log line and a count (switchGaps).
//
// Threads: the main thread takes a copy of the rows and their devices
// (QVRecordChannel) and hands it to the engine's worker, which runs the pass,
// the stops and the record path changes one after the other and reports
// states by signal (queued to the model). The worker never takes a lock the
// interface waits on: the engine's sessions and files belong to the worker;
// only the set of open files is shared, under a lock held for a lookup.
//
// The session statuses come back to this object (main thread): a record
// file that could not be written closes with what it holds, the channel
// shows LOCAL_REC_WRITE_FAILED and the next pass records into a new file.
#pragma once

#include <QDateTime>
#include <QHash>
#include <mutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "localrecord/engine/LocalRecordStatus.h"
#include "localrecord/engine/QVRecordChannel.h"
#include "localrecord/plans/QVLocalRecordStrategy.h"

class LocalRecOperatModel;
class LocalRecShowModel;
class QTimer;
class QVLocalRecordFileInfosMng;
class QVRecordDevices;
class qvChannelData;
class qvDiskWorkThreadWrap;

class QVLocalRecordOperator : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPassIntervalMs = 10000;
  // The largest single file, in MiB; the player goes on in a new file.
  static constexpr int kMaxFileSizeMiB = 4096;

  // What the engine reads; null members read the program's.
  struct Seams {
    std::function<QDateTime()> now;                            // the local wall clock
    std::function<QList<QVLocalRecordStrategy>()> strategies;  // the strategy holder's
    std::function<int()> recordType;                           // "file/RecordType"
    std::shared_ptr<QVRecordDevices> devices;                  // the device objects
    QVLocalRecordFileInfosMng* index = nullptr;                // the registry's record file list
    // Run the worker's jobs at once on the caller's thread (tests).
    bool runInline = false;
  };

  // The process-wide engine over the process-wide record-state model.
  static QVLocalRecordOperator* getLocalRecOperator();
  // That engine when it was made, else null.
  static QVLocalRecordOperator* made();

  QVLocalRecordOperator(LocalRecOperatModel* model, Seams seams, QObject* parent = nullptr);
  ~QVLocalRecordOperator() override;

  // Starts the worker and the passes (one at once, then every
  // kPassIntervalMs) into the model's record path.
  void RecordScheRun();
  bool isRunning() const;
  // No more timed passes (the main window goes).
  void stopPasses();

  // The recording list that follows the channels the engine takes in
  // (InsertChannelInfo, connected here) and lets go (main thread; the main
  // window's start of local recording gives the process-wide one).
  void setRecordingList(LocalRecShowModel* list);

  // Main thread. A channel joins the record-state table with the status when
  // it has no state yet, and the recording list.
  void InsertNewRow(qvChannelData* channel, int status);
  // Main thread: the channel leaves (deleted, no strategy, no right): its
  // recording and stream end and its rows go.
  void stopRecordForDelChannel(qvChannelData* channel);

  // Any thread: whether a file is being written, and whether it is this one.
  bool isRecord() const;
  bool isOpenPath(const QString& path) const;
  QStringList openFiles() const;

  // Main thread: a pass over the model's rows as they are now (skipped while
  // one is still waiting for the worker).
  void RecordScheManger();
  // Main thread: a pass over these channels into the path.
  void postPass(const QVRecordChannels& channels, const QString& recordPath);
  // Main thread: stops the recordings of the channels (Stop Record: reason
  // 2, streams kept), or with quit every recording and stream of the engine
  // whether ticked or not, their times written in one transaction, then the
  // worker. done runs on the main thread with false when a recording could
  // not be stopped cleanly.
  void stopChannels(const QList<quint64>& channelIds, bool quit, std::function<void(bool stopped)> done);
  // Main thread: the directory manager moved recording to path (empty: no
  // path has room). Every recording switches to a file in the new folder at
  // its stream's next key frame; with none left they stop
  // (LOCAL_REC_NO_RECORD_PATH) and resume when a path has room again.
  void onDiskPathChange(const QString& path);

  // The switches that fell back to stopping and starting (a gap each).
  int switchGaps() const { return m_switchGaps; }

  // The copy of the rows a pass works on (main thread).
  QVRecordChannels snapshot() const;
  // ---- the worker's part (tests call them with runInline) ----
  // A pass with the strategies read now.
  void runPass(const QVRecordChannels& channels, const QString& recordPath);
  // Whether the strategy records at the instant (0) or not (-1).
  int checkChannelNeedStartOrStopRecord(qint64 strategyId, const QDateTime& now) const;
  // The new file's path for the channel at the time; empty when none can be
  // made (no record path, no day folder, unknown file kind).
  QString getFileName(const QVRecordChannel& channel, const QDateTime& time, const QString& recordPath) const;

 signals:
  // A channel's new LocalRecordStatus (by channel ID: the node may be gone
  // when the report arrives).
  void localRecordStatusChanegeReq(quint64 channelId, int status);
  void InsertChannelInfo(qvChannelData* channel);
  // No record path has room (notice 1125).
  void SigMsgDiskFull();
  // A pass has ended (worker).
  void passDone();

 protected:
  void customEvent(QEvent* event) override;

 private:
  // The worker's record of one channel.
  struct Record {
    QVRecordChannel channel;
    void* session = nullptr;
    bool fileOpen = false;
    QDateTime fileStart;
    QString filePath;
    int lastStart = 0;
    // A switch the player took and has not reported yet: the next file and
    // when it was asked for.
    QString switchPath;
    QDateTime switchAt;
  };
  enum class StopList { Update, Stopped };

  QDateTime now() const;
  QList<QVLocalRecordStrategy> loadStrategies() const;
  void post(std::function<void()> job);
  void report(quint64 channelId, int status);
  void startRecord(Record& record, const QString& recordPath, const QDateTime& now);
  bool openFile(Record& record, const QString& recordPath, const QDateTime& now);
  bool startFile(Record& record, const QString& path, const QDateTime& now);
  void indexNewFile(const Record& record, const QString& path, const QDateTime& now);
  void switchRecordFileForChannel(Record& record, const QString& recordPath, const QDateTime& now);
  // Switches the open file to a new one under recordPath through the player
  // (stop and start when it refuses).
  void switchFile(Record& record, const QString& recordPath, const QDateTime& now);
  // The player switched: the old file's times and the new file's row.
  void switchDone(quint64 channelId);
  void finishSwitch(Record& record);
  // A switch still unreported when its recording ended: finished when the
  // player had opened its file, forgotten otherwise.
  void settleSwitch(Record& record);
  // Closes the channel's file (times to the index as asked); true when the
  // player stopped it cleanly or nothing was open.
  bool stopRecord(Record& record, int reason, bool closePreview, StopList list, bool emitState);
  bool closeFile(Record& record, StopList list);
  void closeStream(Record& record);
  void forgetOpen(const QString& path);
  void writeFailed(quint64 channelId);
  void sessionLost(Record& record, const QDateTime& at);
  void stopAllOnWorker(const QList<quint64>& ids, bool quit, std::function<void(bool)> done);
  void moveOnWorker(const QString& path, const QVRecordChannels& channels,
                    const QList<QVLocalRecordStrategy>& strategies);
  void passOver(const QVRecordChannels& channels, const QString& recordPath,
                const QList<QVLocalRecordStrategy>& strategies);

  LocalRecOperatModel* m_model;
  QPointer<LocalRecShowModel> m_recordingList;
  Seams m_seams;
  QVLocalRecordFileInfosMng* m_index;
  qvDiskWorkThreadWrap* m_pRecordThreadWrap = nullptr;
  QTimer* m_passTimer = nullptr;
  std::atomic<bool> m_passQueued{false};
  std::atomic<int> m_switchGaps{0};
  // The worker's: sessions and files by channel ID, the strategies of the pass.
  QHash<quint64, Record> m_records;
  QList<QVLocalRecordStrategy> m_passStrategies;
  // Shared: the files being written.
  mutable std::mutex m_openLock;
  QSet<QString> m_openPaths;
};
