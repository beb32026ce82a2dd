/*
 * Records the live streams of scheduled channels to files, pass by pass. RecordScheManger copies
 * the table's rows and the strategies on the main thread, and post hands them to the worker, where
 * passOver starts, stops and switches the file of each channel in m_records. Player events reach
 * customEvent and are posted as jobs too, which leaves m_records to the worker while it runs. The
 * paths in m_openPaths are shared between threads and guarded by m_openLock. States return to the
 * model by signal, the answer to a stop by a queued call.
 */
#include "localrecord/engine/QVLocalRecordOperator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/files/FileSearch.h"
#include "core/files/QVIssuedFileNames.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "core/services/qvDiskWorkThreadWrap.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "localrecord/engine/LocalRecOperatModel.h"
#include "localrecord/engine/QVRecordDevices.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
#include "localrecord/index/QVRecordIndexNames.h"
#include "core/services/QVTextSource.h"
#include "localrecord/plans/LocalRecordLog.h"
#include "localrecord/plans/QVRecordTimetable.h"
#include "localrecord/plans/localrecordscheduleModelMng.h"
#include "localrecord/engine/LocalRecShowModel.h"
#include "settings/QVAppSettings.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"

namespace {

// The number of names getFileName tries for one file: the plain one, then those with the fields 1
// to 999.
constexpr int kNumberFields = 1000;

// The session statuses that mean the record file is not being written.
bool isWriteFailure(const QString& status) {
  return status == QLatin1String("file write failed") || status == QLatin1String("file create failed");
}

// The player switched files at a key frame; the old one is complete.
bool isSwitchDone(const QString& status) { return status == QLatin1String("record file switched"); }

}  // namespace

namespace {
QPointer<QVLocalRecordOperator> s_engine;
}  // namespace

// Null until getLocalRecOperator has made the engine and again after its end; asking here creates
// nothing.
QVLocalRecordOperator* QVLocalRecordOperator::made() { return s_engine; }

QVLocalRecordOperator* QVLocalRecordOperator::getLocalRecOperator() {
  QPointer<QVLocalRecordOperator>& engine = s_engine;
  if (!engine) {
    LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
    // The model is also the parent, so the engine is deleted with it.
    engine = new QVLocalRecordOperator(model, Seams(), model);
  }
  return engine;
}

// m_index is first taken from m_seams after the move, so m_seams has to stay declared ahead of it.
// Without a given index the registered service is used, and without that one recording goes on
// unindexed.
QVLocalRecordOperator::QVLocalRecordOperator(LocalRecOperatModel* model, Seams seams, QObject* parent)
    : QObject(parent), m_model(model), m_seams(std::move(seams)), m_index(m_seams.index) {
  if (!m_seams.devices) m_seams.devices = std::make_shared<QVRecordDeviceCalls>();
  if (!m_index)
    m_index = qobject_cast<QVLocalRecordFileInfosMng*>(Model_ServiceLocator::serviceObject<QVLocalRecordFileInfosMng>());
  if (m_model) {
    m_model->setOperator(this);
    // An automatic connection: a state emitted on the worker is queued to the model's thread, one
    // emitted inline arrives at once.
    connect(this, &QVLocalRecordOperator::localRecordStatusChanegeReq, m_model,
            &LocalRecOperatModel::localRecordStatusChanegeRes);
  }
  connect(this, &QVLocalRecordOperator::SigMsgDiskFull, this, [] { QVNotice::show(QVNoticeType::Failure, coreText(1125)); });
  // Inline there is neither worker nor timer, so a pass runs just when it is called for.
  if (!m_seams.runInline) {
    m_pRecordThreadWrap = new qvDiskWorkThreadWrap(this);
    m_passTimer = new QTimer(this);
    m_passTimer->setInterval(kPassIntervalMs);
    connect(m_passTimer, &QTimer::timeout, this, &QVLocalRecordOperator::RecordScheManger);
  }
}

QVLocalRecordOperator::~QVLocalRecordOperator() {
  // The jobs capture this, so the worker is told to exit before the members are destroyed.
  if (m_pRecordThreadWrap) m_pRecordThreadWrap->exitThread();
}

void QVLocalRecordOperator::RecordScheRun() {
  // The worker comes first, as post would run the first pass on the calling thread without it. A
  // second call leaves a running worker alone.
  if (m_pRecordThreadWrap && !m_pRecordThreadWrap->isThreadRun()) m_pRecordThreadWrap->startWork(0, {}, false);
  if (m_passTimer) m_passTimer->start();
  // The first pass does not wait for the timer's first interval.
  RecordScheManger();
}

void QVLocalRecordOperator::stopPasses() {
  if (m_passTimer) m_passTimer->stop();
}

bool QVLocalRecordOperator::isRunning() const { return m_pRecordThreadWrap && m_pRecordThreadWrap->isThreadRun(); }

QDateTime QVLocalRecordOperator::now() const {
  return m_seams.now ? m_seams.now() : QDateTime::currentDateTime();
}

void QVLocalRecordOperator::post(std::function<void()> job) {
  // Without a running worker (tests, device login, after the close step)
  // nothing else touches the engine's records: the job runs here.
  if (m_seams.runInline || !isRunning()) {
    job();
    return;
  }
  m_pRecordThreadWrap->postWork(std::move(job));
}

void QVLocalRecordOperator::report(quint64 channelId, int status) { emit localRecordStatusChanegeReq(channelId, status); }

// ---- main thread ---------------------------------------------------------------

void QVLocalRecordOperator::setRecordingList(LocalRecShowModel* list) {
  // Without this the former list would go on receiving channels, and setting the same list twice
  // would connect it twice.
  if (m_recordingList) disconnect(this, &QVLocalRecordOperator::InsertChannelInfo, m_recordingList, nullptr);
  m_recordingList = list;
  if (list) connect(this, &QVLocalRecordOperator::InsertChannelInfo, list, &LocalRecShowModel::InsertRecChnInfo);
}

void QVLocalRecordOperator::InsertNewRow(qvChannelData* channel, int status) {
  if (!channel) return;
  // A channel already listed keeps its state, and the given status is ignored. The signal below
  // goes out in both cases; the recording list itself skips a channel it has.
  if (m_model && m_model->statusOf(channel->m_ID) < 0) {
    m_model->insertNewRow(channel, status);
    // The record manager page shows the new row at once, to be ticked.
    m_model->updataTable();
    m_model->analyseDataChange();
  }
  emit InsertChannelInfo(channel);
}

void QVLocalRecordOperator::stopRecordForDelChannel(qvChannelData* channel) {
  if (!channel) return;
  // The job carries the ID and not the pointer, since the channel object may be deleted before the
  // worker gets to it.
  const quint64 id = channel->m_ID;
  post([this, id] {
    const auto found = m_records.find(id);
    if (found == m_records.end()) return;
    // The stream is closed as well, because the record that holds its session is erased next. No
    // state is reported: the model's handler could bring the row back while the tree still holds
    // the channel.
    stopRecord(*found, LOCAL_REC_STOPPED, true, StopList::Update, false);
    m_records.erase(found);
  });
  if (m_model) m_model->removeitem(channel);
  if (m_recordingList) m_recordingList->removeitem(channel);
}

// Copies what a pass needs out of the tree's objects, so that the worker does not touch them. It
// has to run on the main thread. A channel without a device keeps hasDevice off and is passed
// over.
QVRecordChannels QVLocalRecordOperator::snapshot() const {
  QVRecordChannels channels;
  if (!m_model) return channels;
  for (qvChannelData* node : m_model->channels()) {
    if (!node) continue;
    QVRecordChannel channel;
    channel.id = node->m_ID;
    channel.number = node->m_no;
    channel.name = node->itemName();
    channel.strategyId = node->m_localRecordStrategyID;
    channel.started = node->m_localRecordEnabled;
    channel.deviceId = node->m_deviceID;
    if (const DeviceIteminfo* device = node->getDevice()) {
      channel.hasDevice = true;
      channel.dev = device->m_dev;
      channel.devObject = device->m_dev != nullptr;
      channel.online = device->getChState(int(node->m_no)) == 2;
      channel.relay = device->m_relayMode != 0;
      channel.vendor = device->m_factoryType;
      if (device->m_paramWrap) {
        channel.wireless = device->m_paramWrap->isWirelessDev();
        channel.autoConnect = device->m_paramWrap->isSupportAutoConnect(node->m_no);
      }
    }
    channels << channel;
  }
  return channels;
}

void QVLocalRecordOperator::RecordScheManger() {
  // At most one pass waits: when the worker is slower than the timer, further ticks return here
  // instead of piling up.
  if (m_passQueued.exchange(true)) return;
  postPass(snapshot(), m_model ? m_model->recordPath() : QString());
}

void QVLocalRecordOperator::postPass(const QVRecordChannels& channels, const QString& recordPath) {
  // Set again for callers that come here directly and not through RecordScheManger.
  m_passQueued = true;
  // The strategies are read here, so that the worker reads nothing shared.
  const QList<QVLocalRecordStrategy> strategies = loadStrategies();
  post([this, channels, recordPath, strategies] {
    // Cleared before the work and not after it, so that a request made while this pass runs can
    // queue another with fresh rows.
    m_passQueued = false;
    passOver(channels, recordPath, strategies);
  });
}

void QVLocalRecordOperator::stopChannels(const QList<quint64>& channelIds, bool quit,
                                         std::function<void(bool stopped)> done) {
  // The started flags stay on at quit, so a pass queued by a later tick would open the streams
  // again.
  if (quit && m_passTimer) m_passTimer->stop();
  // The answer comes back to the main thread, after the worker's job.
  auto answer = [this, done = std::move(done)](bool stopped) {
    QMetaObject::invokeMethod(
        this, [done, stopped] { if (done) done(stopped); }, Qt::QueuedConnection);
  };
  post([this, channelIds, quit, answer] { stopAllOnWorker(channelIds, quit, answer); });
}

void QVLocalRecordOperator::onDiskPathChange(const QString& path) {
  // Set first, so that a pass asked for from now on already uses the new path.
  if (m_model) m_model->setRecordPath(path);
  if (path.isEmpty()) emit SigMsgDiskFull();
  // The rows and strategies travel with the path because moveOnWorker ends with a full pass.
  const QVRecordChannels channels = snapshot();
  const QList<QVLocalRecordStrategy> strategies = loadStrategies();
  post([this, path, channels, strategies] { moveOnWorker(path, channels, strategies); });
}

void QVLocalRecordOperator::customEvent(QEvent* event) {
  if (event->type() != QEvent::Type(EVT_PREVIEW_STATUS)) return;
  auto* data = static_cast<QDevDataEvent*>(event);
  // An event without data carries no status to read.
  if (!data->m_data) return;
  const QString status = devreply::statusReport(data->m_data).status;
  // The context is the channel ID that startRecord gave to openStream, stored as a pointer's
  // value; it must not be dereferenced.
  const quint64 channelId = quint64(reinterpret_cast<quintptr>(data->m_context));
  if (isSwitchDone(status)) {
    post([this, channelId] { switchDone(channelId); });
    return;
  }
  if (!isWriteFailure(status)) return;
  qCWarning(lcLocalRecord) << "record file of channel" << channelId << "not written:" << status;
  post([this, channelId] { writeFailed(channelId); });
}

// ---- open files (any thread) ------------------------------------------------------

bool QVLocalRecordOperator::isRecord() const {
  // A path is entered before the player is asked to write it, and a pending switch has two, so
  // this tells of files claimed and not strictly of files being written.
  std::lock_guard<std::mutex> locker(m_openLock);
  return !m_openPaths.isEmpty();
}

bool QVLocalRecordOperator::isOpenPath(const QString& path) const {
  // Brings the path to the form in which it was entered: D:/rec//a.avi is looked up as
  // D:/rec/a.avi. The comparison is by text, so upper and lower case differ.
  const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
  std::lock_guard<std::mutex> locker(m_openLock);
  return m_openPaths.contains(clean);
}

QStringList QVLocalRecordOperator::openFiles() const {
  std::lock_guard<std::mutex> locker(m_openLock);
  QStringList files = m_openPaths.values();
  files.sort();
  return files;
}

// Takes m_openLock itself, and that mutex is not recursive: calling this with the lock held would
// block for good. A path that is not listed does no harm.
void QVLocalRecordOperator::forgetOpen(const QString& path) {
  std::lock_guard<std::mutex> locker(m_openLock);
  m_openPaths.remove(QDir::cleanPath(path));
}

// ---- the worker ---------------------------------------------------------------

QList<QVLocalRecordStrategy> QVLocalRecordOperator::loadStrategies() const {
  if (m_seams.strategies) return m_seams.strategies();
  const localrecordscheduleModelMng* holder = Model_ServiceLocator::service<localrecordscheduleModelMng>();
  return holder ? holder->strategies() : QList<QVLocalRecordStrategy>();
}

int QVLocalRecordOperator::checkChannelNeedStartOrStopRecord(qint64 strategyId, const QDateTime& at) const {
  // 0 means that the strategy records at this time, -1 that it does not.
  return QVRecordTimetable::isRecordingSlot(loadStrategies(), strategyId, at) ? 0 : -1;
}

// Builds the name and claims it, so each successful call uses a name up; an empty result means no
// file. Channel 7 with the cleaned name Gate, vendor 0 and kind 2 gets 7_Gate_TIME.mp4 in its day
// folder, and 7_Gate_1_TIME.mp4 if the first is taken.
QString QVLocalRecordOperator::getFileName(const QVRecordChannel& channel, const QDateTime& time,
                                           const QString& recordPath) const {
  if (recordPath.isEmpty()) return QString();
  int kind = 0;
  if (m_seams.recordType) {
    kind = m_seams.recordType();
  } else if (const QVAppSettings* settings = QVAppSettings::instance()) {
    kind = settings->recordType.value();
  }
  QString extension;
  switch (kind) {
    case 0: {
      const QVAppSettings* settings = QVAppSettings::instance();
      extension = settings && settings->edition(QVEditionFlag::lfRecordEdition) ? QStringLiteral(".lf")
                                                                                : QStringLiteral(".rf");
      break;
    }
    case 1: extension = QStringLiteral(".avi"); break;
    case 2: extension = QStringLiteral(".mp4"); break;
    // An unknown kind gives no name, which openFile reports as LOCAL_REC_NO_FILE.
    default: return QString();
  }
  QString root = QDir::fromNativeSeparators(recordPath);
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  const QString folder = root + time.toString(QStringLiteral("yyyyMMdd"));
  if (!QDir().mkpath(folder)) {
    qCWarning(lcLocalRecord) << "the day folder cannot be made:" << folder;
    return QString();
  }
  const QString head = folder + QLatin1Char('/') + QString::number(channel.id) + QLatin1Char('_') +
                       FileSearch::cleanName(channel.name) + QLatin1Char('_');
  QString tail = time.toString(QStringLiteral("yyyyMMddhhmmss"));
  if (channel.vendor == 1) tail += QStringLiteral("_hik");
  if (channel.vendor == 2) tail += QStringLiteral("_dh");
  tail += extension;
  // A name already used (a repeated hour after the clock went back, two
  // files in one second) gets a number field before the time.
  for (int n = 0; n < kNumberFields; ++n) {
    const QString path = head + (n == 0 ? QString() : QString::number(n) + QLatin1Char('_')) + tail;
    if (QVIssuedFileNames::instance().claim({path})) return path;
  }
  return QString();
}

// Runs the pass on the calling thread, without post, and reads the strategies there.
void QVLocalRecordOperator::runPass(const QVRecordChannels& channels, const QString& recordPath) {
  passOver(channels, recordPath, loadStrategies());
}

void QVLocalRecordOperator::passOver(const QVRecordChannels& channels, const QString& recordPath,
                                     const QList<QVLocalRecordStrategy>& strategies) {
  // Kept for startRecord and switchRecordFileForChannel, so that the whole pass judges by one set
  // of strategies.
  m_passStrategies = strategies;
  QVRecordChannels ordered = channels;
  std::sort(ordered.begin(), ordered.end(),
            [](const QVRecordChannel& a, const QVRecordChannel& b) { return a.id < b.id; });
  // Taken once, so that all channels of the pass are measured against the same instant.
  const QDateTime at = now();
  for (const QVRecordChannel& channel : ordered) {
    if (!channel.hasDevice) continue;
    // Makes an empty record for a channel seen for the first time.
    Record& record = m_records[channel.id];
    // This has to come before the new copy is stored below, since the old copy tells which device
    // object the session was opened on. After a new login the two pointers differ, and the old
    // session must not be used.
    if (record.session && (!channel.devObject || record.channel.dev.data() != channel.dev.data()))
      sessionLost(record, at);
    record.channel = channel;
    // Relay and wireless devices are reported and then left alone for this pass: no start, stop or
    // switch.
    if (channel.relay) {
      report(channel.id, LOCAL_REC_RELAY_DEVICE);
      continue;
    }
    if (channel.wireless) {
      report(channel.id, LOCAL_REC_WIRELESS_DEVICE);
      continue;
    }
    if (channel.started) {
      if (QVRecordTimetable::isRecordingSlot(m_passStrategies, channel.strategyId, at)) {
        startRecord(record, recordPath, at);
      } else {
        // The stream stays open, so that the next recording slot can begin a file without opening
        // it again. stopRecord is kept from reporting because the line below reports even when no
        // file was open.
        stopRecord(record, LOCAL_REC_OUT_OF_SCHEDULE, false, StopList::Update, false);
        report(channel.id, LOCAL_REC_OUT_OF_SCHEDULE);
      }
    }
    switchRecordFileForChannel(record, recordPath, at);
  }
  emit passDone();
}

// Brings the channel as far towards an open file as it can: device, stream, path, file. A step
// that fails reports its state and returns; what was reached stays in the record, and the next
// pass goes on from there.
void QVLocalRecordOperator::startRecord(Record& record, const QString& recordPath, const QDateTime& at) {
  const QVRecordChannel& channel = record.channel;
  if (!channel.devObject) return;
  if (!channel.online) {
    report(channel.id, LOCAL_REC_CHANNEL_OFFLINE);
    return;
  }
  if (!record.session) {
    const QVLocalRecordStrategy* strategy = QVRecordTimetable::find(m_passStrategies, channel.strategyId);
    // With no strategy found, the sub stream is taken.
    const int streamType = strategy ? strategy->LocalRecordStreamType : QVLocalRecordStrategy::kSubStream;
    // The engine itself is named as receiver of the player's events, with the channel ID as their
    // context; customEvent reads it back.
    record.session = m_seams.devices->openStream(
        channel, devrequest::livePreview(qint64(channel.number), streamType, channel.autoConnect).compact(), this,
        reinterpret_cast<void*>(quintptr(channel.id)));
    if (!record.session) {
      qCWarning(lcLocalRecord) << "no live stream for the recording of channel" << channel.id;
      report(channel.id, LOCAL_REC_STREAM_FAILED);
      return;
    }
  }
  // Already recording: nothing to start and no state to repeat.
  if (record.fileOpen) return;
  // Tested after the stream, which therefore stays open while the channel waits for a path.
  if (recordPath.isEmpty()) {
    report(channel.id, LOCAL_REC_NO_RECORD_PATH);
    return;
  }
  openFile(record, recordPath, at);
}

bool QVLocalRecordOperator::openFile(Record& record, const QString& recordPath, const QDateTime& at) {
  const QString path = getFileName(record.channel, at, recordPath);
  if (path.isEmpty()) {
    report(record.channel.id, LOCAL_REC_NO_FILE);
    return false;
  }
  // Open before the player writes, so that recycling never takes it.
  {
    // The lock ends with this block, because startFile may call forgetOpen, which takes it again.
    std::lock_guard<std::mutex> locker(m_openLock);
    m_openPaths.insert(QDir::cleanPath(path));
  }
  return startFile(record, path, at);
}

// Expects the path to be in m_openPaths already and takes it out when the player refuses. The
// record changes to open only after the player has accepted, so a refusal leaves it ready for
// another try.
bool QVLocalRecordOperator::startFile(Record& record, const QString& path, const QDateTime& at) {
  const QVRecordChannel& channel = record.channel;
  const int result =
      m_seams.devices->startRecord(channel, record.session, devrequest::localRecord(path, kMaxFileSizeMiB).compact());
  record.lastStart = result;
  if (result != 0) {
    forgetOpen(path);
    qCWarning(lcLocalRecord) << "recording of channel" << channel.id << "refused:" << result << path;
    report(channel.id, LOCAL_REC_WRITE_FAILED);
    return false;
  }
  record.fileOpen = true;
  record.fileStart = at;
  record.filePath = path;
  report(channel.id, LOCAL_REC_RECORDING);
  if (m_index) {
    QVLocalRecordFileInfo row;
    row.ChannelId = channel.id;
    row.GroupDevId = channel.deviceId;
    row.Factory = channel.vendor;
    row.filePath = path;
    row.SaveTime = at;
    // A row that cannot be added is logged, and the recording goes on without it.
    if (!m_index->addRecordFile(row))
      qCWarning(lcLocalRecord) << "record file of channel" << channel.id << "not indexed:" << path;
  }
  return true;
}

void QVLocalRecordOperator::switchRecordFileForChannel(Record& record, const QString& recordPath, const QDateTime& at) {
  if (!record.session || !record.fileOpen) return;
  // One switch at a time: the player reports the one it took at its key frame.
  if (!record.switchPath.isEmpty()) return;
  // A new day switches at any age, as files lie in day folders. Within a day whole minutes count:
  // with a switchFileTime of 30, 1799 seconds give 29 and the file goes on, 1800 give 30 and it
  // switches. Without a strategy it goes on until the day changes.
  if (record.fileStart.date() == at.date()) {
    const QVLocalRecordStrategy* strategy = QVRecordTimetable::find(m_passStrategies, record.channel.strategyId);
    if (!strategy) return;
    if (record.fileStart.secsTo(at) / 60 < strategy->switchFileTime) return;
  }
  if (recordPath.isEmpty()) {
    // No folder for a next file: this one closes.
    if (closeFile(record, StopList::Update)) report(record.channel.id, LOCAL_REC_NO_RECORD_PATH);
    return;
  }
  switchFile(record, recordPath, at);
}

void QVLocalRecordOperator::switchFile(Record& record, const QString& recordPath, const QDateTime& at) {
  const quint64 id = record.channel.id;
  const QString path = getFileName(record.channel, at, recordPath);
  if (path.isEmpty()) {
    // The file goes on; the next pass tries again.
    qCWarning(lcLocalRecord) << "no next record file for channel" << id << "in" << recordPath;
    return;
  }
  {
    // Both files are listed from here on, since the player still writes the old one until the key
    // frame.
    std::lock_guard<std::mutex> locker(m_openLock);
    m_openPaths.insert(QDir::cleanPath(path));
  }
  const int result =
      m_seams.devices->switchRecord(record.channel, record.session, devrequest::recordSwitch(path).compact());
  // 0 means that the request was taken, not that the switch has happened. filePath therefore still
  // names the old file; finishSwitch replaces it when the report comes or a stop settles the
  // matter.
  if (result == 0) {
    record.switchPath = path;
    record.switchAt = at;
    report(id, LOCAL_REC_RECORDING);
    return;
  }
  // Stop and start: the new file waits for the stream's next key frame.
  ++m_switchGaps;
  qCWarning(lcLocalRecord) << "the player refused the file switch of channel" << id << "(" << result
                           << "): stopped and started again, frames are lost until the next key frame";
  if (!closeFile(record, StopList::Update)) {
    // A file that does not stop stays open; the next pass tries again.
    forgetOpen(path);
    return;
  }
  // The session is kept, so the new file begins on the stream that is already open.
  if (!startFile(record, path, at)) forgetOpen(path);
}

void QVLocalRecordOperator::switchDone(quint64 channelId) {
  const auto found = m_records.find(channelId);
  // A report of a switch already settled by a stop finds nothing pending.
  if (found == m_records.end() || found->switchPath.isEmpty()) return;
  finishSwitch(*found);
}

// Makes the pending file the current one and gives the index the times of the file just completed.
// It expects switchPath to be set.
void QVLocalRecordOperator::finishSwitch(Record& record) {
  const quint64 id = record.channel.id;
  QVRecordParam times;
  if (!m_seams.devices->fileTimes(record.filePath, times)) {
    // The switch's own instants on the local clock, as the recorder stamps them.
    qCWarning(lcLocalRecord) << "the times of the closed record file of channel" << id
                             << "cannot be read:" << record.filePath;
    const auto stamp = [](const QDateTime& local) {
      // Milliseconds times 1000: the index takes these times in microseconds, so 2 seconds become
      // 2000000.
      return quint64(QVRecordIndexNames::wallClock(local).toMSecsSinceEpoch()) * 1000;
    };
    times.beginTime = stamp(record.fileStart);
    times.endTime = stamp(record.switchAt);
  }
  if (m_index) {
    QVLocalRecordFileInfo next;
    next.GroupDevId = record.channel.deviceId;
    next.Factory = record.channel.vendor;
    next.filePath = record.switchPath;
    next.SaveTime = now();
    if (!m_index->switchRecordFile(id, times.beginTime, times.endTime, next))
      qCWarning(lcLocalRecord) << "record file of channel" << id << "not indexed:" << record.switchPath;
  }
  // The old path has to leave the open set before filePath is overwritten; afterwards nothing
  // would name it and it would stay listed as open.
  forgetOpen(record.filePath);
  record.filePath = record.switchPath;
  // The age of the new file counts from the request, not from the later report.
  record.fileStart = record.switchAt;
  record.switchPath.clear();
  record.switchAt = QDateTime();
}

// Decides a pending switch without the player's report, for a recording that is ending. If the
// next file exists, the switch took place; otherwise its path is given up and the old file remains
// the current one.
void QVLocalRecordOperator::settleSwitch(Record& record) {
  if (record.switchPath.isEmpty()) return;
  // The player creates the next file at the key frame that switches.
  if (QFileInfo::exists(record.switchPath)) {
    finishSwitch(record);
    return;
  }
  forgetOpen(record.switchPath);
  record.switchPath.clear();
  record.switchAt = QDateTime();
}

// Ends the file but not the stream, and is true when none was open. On false the record is
// unchanged, still open, and the caller decides whether to try again or to give the file up.
bool QVLocalRecordOperator::closeFile(Record& record, StopList list) {
  if (!record.fileOpen) return true;
  QVRecordParam times;
  const int result = m_seams.devices->stopRecord(record.channel, record.session, times);
  if (result != 0) {
    qCWarning(lcLocalRecord) << "recording of channel" << record.channel.id << "did not stop:" << result
                             << record.filePath;
    return false;
  }
  // A switch whose report has not come: the times of the stop are those of
  // the file the player was writing.
  settleSwitch(record);
  const quint64 id = record.channel.id;
  if (m_index) {
    // Both times are needed; if either is 0, the local clock supplies the pair.
    if (times.beginTime != 0 && times.endTime != 0) {
      // Stopped gathers the times until saveStopFile, which the caller has to call after its last
      // file; Update passes them on one by one.
      if (list == StopList::Stopped) m_index->addStopFiles(id, times.beginTime, times.endTime);
      else m_index->updateVideoTimes(id, times.beginTime, times.endTime);
    } else {
      // No times from the recorder (vendors 1 and 2): the file's start and
      // the stop on the local clock.
      const QDateTime end = now();
      if (list == StopList::Stopped) m_index->addStopFiles(id, record.fileStart, end);
      else m_index->updateVideoTimes(id, record.fileStart, end);
    }
  }
  // Read only now, because settleSwitch may have made the next file the current one.
  forgetOpen(record.filePath);
  record.fileOpen = false;
  record.filePath.clear();
  record.lastStart = 0;
  return true;
}

void QVLocalRecordOperator::closeStream(Record& record) {
  if (!record.session) return;
  m_seams.devices->closeStream(record.channel, record.session);
  record.session = nullptr;
}

// Leaves the channel without an open file whatever the player answers; false just tells that the
// file was not closed cleanly. The reason is reported only if a file was open on entry.
bool QVLocalRecordOperator::stopRecord(Record& record, int reason, bool closePreview, StopList list,
                                       bool emitState) {
  bool clean = true;
  const bool wasOpen = record.fileOpen;
  if (record.fileOpen) {
    clean = closeFile(record, list);
    if (!clean) {
      // The player keeps nothing we could close: the file stays without
      // times for the start-up repair, and the channel no longer records.
      settleSwitch(record);
      forgetOpen(record.filePath);
      record.fileOpen = false;
      record.filePath.clear();
    }
  }
  // After the file, whose stop needs the session.
  if (closePreview) closeStream(record);
  if (emitState && wasOpen) report(record.channel.id, reason);
  return clean;
}

void QVLocalRecordOperator::sessionLost(Record& record, const QDateTime& at) {
  // The device object that held the stream logged out and ended it with its
  // recording: the file keeps what was written, with the times of the local
  // clock; a new stream and file follow once the device is back.
  qCInfo(lcLocalRecord) << "the live stream of channel" << record.channel.id << "ended with its device's logout";
  if (record.fileOpen) {
    settleSwitch(record);
    if (m_index) m_index->updateVideoTimes(record.channel.id, record.fileStart, at);
    forgetOpen(record.filePath);
    record.fileOpen = false;
    record.filePath.clear();
  }
  // Dropped without closeStream, since the session ended with the device's logout.
  record.session = nullptr;
  record.lastStart = 0;
}

void QVLocalRecordOperator::writeFailed(quint64 channelId) {
  const auto found = m_records.find(channelId);
  // A late report for a file already closed changes nothing.
  if (found == m_records.end() || !found->fileOpen) return;
  // What was written stays, indexed with its times; the next pass begins a
  // new file.
  closeFile(*found, StopList::Update);
  // The player would not stop the file. It is given up here, because startRecord begins no new
  // file while fileOpen is set.
  if (found->fileOpen) {
    settleSwitch(*found);
    forgetOpen(found->filePath);
    found->fileOpen = false;
    found->filePath.clear();
  }
  report(channelId, LOCAL_REC_WRITE_FAILED);
}

// At quit the list of IDs is ignored: all records stop, their streams close and they are erased.
// Otherwise the listed channels stop and keep their streams.
void QVLocalRecordOperator::stopAllOnWorker(const QList<quint64>& ids, bool quit, std::function<void(bool)> done) {
  bool clean = true;
  if (quit) {
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
      const bool open = it->fileOpen;
      // stopRecord stands left of the &&, so that it also runs for the channels after one that
      // failed.
      clean = stopRecord(*it, LOCAL_REC_STOPPED, true, StopList::Stopped, false) && clean;
      if (open) report(it.key(), LOCAL_REC_STOPPED);
    }
    m_records.clear();
  } else {
    for (quint64 id : ids) {
      const auto found = m_records.find(id);
      if (found != m_records.end()) clean = stopRecord(*found, LOCAL_REC_STOPPED, false, StopList::Stopped, false) && clean;
      // Reported for an ID without a record too, as a ticked row that never recorded also has to
      // show the stop.
      report(id, LOCAL_REC_STOPPED);
    }
  }
  // Writes the times gathered by the stops above, hence after the loops and before the answer.
  if (m_index) m_index->saveStopFile();
  // Asked for from the worker's own last job, once all files are closed and saved.
  if (quit && isRunning()) m_pRecordThreadWrap->stopWork();
  if (done) done(clean);
}

void QVLocalRecordOperator::moveOnWorker(const QString& path, const QVRecordChannels& channels,
                                         const QList<QVLocalRecordStrategy>& strategies) {
  if (path.isEmpty()) {
    // Every recording stops, the times in one transaction.
    bool stopped = false;
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
      if (!it->fileOpen) continue;
      stopped = true;
      // The streams stay open, so that recording can resume quickly when a path has room again.
      stopRecord(*it, LOCAL_REC_NO_RECORD_PATH, false, StopList::Stopped, true);
    }
    if (stopped && m_index) m_index->saveStopFile();
    qCWarning(lcLocalRecord) << "no record path has room: recording stops until one has";
    return;
  }
  QString folder = QDir::cleanPath(QDir::fromNativeSeparators(path));
  // The closing slash keeps D:/rec from matching a file in D:/rec2.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  qCInfo(lcLocalRecord) << "recording goes on in" << path;
  // Every file outside the new folder switches to one inside it at its
  // stream's next key frame; then a pass over the rows as they are now.
  const QDateTime at = now();
  for (auto it = m_records.begin(); it != m_records.end(); ++it) {
    if (!it->fileOpen || !it->session) continue;
    // While a switch is pending its target counts, because that is where the channel will be
    // writing.
    const QString& current = it->switchPath.isEmpty() ? it->filePath : it->switchPath;
    if (current.startsWith(folder)) continue;
    if (!it->switchPath.isEmpty()) {
      // A switch into the old folder is still under way: the player takes
      // one at a time, so this one stops and starts.
      closeFile(*it, StopList::Update);
      // If the file did not stop, it stays open and is left to later passes.
      if (!it->fileOpen) {
        ++m_switchGaps;
        qCWarning(lcLocalRecord) << "record path moved during a file switch of channel" << it.key()
                                 << ": stopped and started again, frames are lost until the next key frame";
        openFile(*it, path, at);
      }
      continue;
    }
    switchFile(*it, path, at);
  }
  // Opens files for due channels that have none, such as those stopped earlier for want of room.
  passOver(channels, path, strategies);
}
