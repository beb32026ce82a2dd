/*
 * Takes alarm reports from devices, stores each entry as a file and passes entries on to the live
 * list at a steady pace. An entry moves from m_writing to m_waiting when its write finishes, and
 * to m_shown when a timer tick asks for it to be read back. The waiting and shown stages each hold
 * at most kLiveRows paths, and files pushed out are removed. These containers have no lock, so the
 * methods using them must run on one thread.
 */
#include "face/service/FaceAlarmFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>
#include <cstring>

#include "core/device/DeviceIteminfo.h"
#include "face/FaceLog.h"
#include "face/store/DiskThreadWrap.h"

// Shared with the read callbacks, so it outlives the feed while one is pending. The destructor
// clears the pointer under the mutex: a late callback finds null and emits nothing.
struct FaceAlarmFeed::Relay {
  QMutex mutex;
  FaceAlarmFeed* feed = nullptr;
};

FaceAlarmFeed::FaceAlarmFeed(DiskThreadWrap* store, const QString& folder, QObject* parent)
    : QObject(parent), m_relay(std::make_shared<Relay>()), m_store(store), m_folder(folder) {
  m_relay->feed = this;
  if (m_store) {
    m_store->emptyFolder(m_folder);
    connect(m_store, &DiskThreadWrap::WriteFinishSig, this, &FaceAlarmFeed::DiskWriteFinish);
  }
  connect(this, &FaceAlarmFeed::sendDiskReadPic, this, &FaceAlarmFeed::DiskReadFinish);
  m_facePicTimer.setInterval(kFeedIntervalMs);
  connect(&m_facePicTimer, &QTimer::timeout, this, &FaceAlarmFeed::onFacePicShow);
  m_facePicTimer.start();
}

FaceAlarmFeed::~FaceAlarmFeed() {
  QMutexLocker lock(&m_relay->mutex);
  m_relay->feed = nullptr;
}

void FaceAlarmFeed::ParseFaceAlarmData(const char* data, int length, DeviceIteminfo* dev) {
  if (dev == nullptr || !dev->m_faceGroupsLoaded || data == nullptr || length <= 0 || !m_store) return;
  // The length may count a closing zero byte, which the parser would reject as trailing garbage.
  // With a length of 10 and a zero at index 8, only the first 8 bytes are parsed.
  const void* zero = std::memchr(data, 0, static_cast<size_t>(length));
  const int size = zero ? int(static_cast<const char*>(zero) - data) : length;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(data, size), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return;
  const QJsonObject report = doc.object();
  const QString faces = QStringLiteral("FaceInfo");
  const QString objects = QStringLiteral("SnapedObjInfo");
  if (!report.contains(faces) && !report.contains(objects)) {
    qCDebug(lcFace) << "no contains FaceInfo";
    return;
  }
  // A FaceInfo that is present but null counts as absent, so the report's SnapedObjInfo entries
  // are taken instead.
  const bool faceAlarm = report.contains(faces) && !report.value(faces).isNull();
  const QString alarmType = faceAlarm ? faces : objects;
  const QJsonArray entries = report.value(alarmType).toArray();
  for (const QJsonValue& entry : entries) {
    if (entry.isObject()) intakeEntry(entry.toObject(), alarmType, *dev);
  }
}

// The file name is made of what the client controls: the device's ID, the
// channel number and a fresh UUID, never the name an operator typed (which
// may hold "/" or "-").
void FaceAlarmFeed::intakeEntry(const QJsonObject& element, const QString& alarmType, const DeviceIteminfo& dev) {
  QJsonObject entry = element;
  const QString id = QStringLiteral("%1-%2-%3")
                         .arg(dev.m_ID)
                         .arg(element.value(QStringLiteral("Chn")).toInt())
                         .arg(QUuid::createUuid().toString());
  entry.insert(QStringLiteral("UniquelyId"), id);
  entry.insert(QStringLiteral("alarmType"), alarmType);
  entry.insert(QStringLiteral("DeviceName"), dev.m_name);
  const QString path = m_folder + QLatin1Char('/') + id;
  // Registered before the save is requested, so the finish signal always finds its path. The
  // arrival number keeps the order of intake.
  m_writing.insert(path, ++m_arrivals);
  m_store->saveData(std::move(entry), path);
}

void FaceAlarmFeed::DiskWriteFinish(QString path, bool ok) {
  const auto it = m_writing.find(path);
  if (it == m_writing.end()) return;  // not an entry of this feed
  const quint64 arrival = it.value();
  m_writing.erase(it);
  if (!ok) return;  // nothing to show: the write failed
  // Keyed by arrival, not by finish: if entry 8 is written before entry 7, 7 still leaves first
  // while both wait.
  m_waiting.insert(arrival, path);
  QStringList dropped;
  while (m_waiting.size() > kLiveRows) dropped.append(m_waiting.take(m_waiting.firstKey()));
  if (!dropped.isEmpty()) {
    // One line per thousand, not one per entry of a storm.
    if (m_dropped % 1000 == 0)
      qCDebug(lcFace) << "face alarms come faster than the list shows them: oldest dropped," << m_dropped + 1 << "so far";
    m_dropped += quint64(dropped.size());
    m_store->removeFiles(dropped);
  }
}

void FaceAlarmFeed::onFacePicShow() {
  QStringList paths;
  while (paths.size() < kEntriesPerTick && !m_waiting.isEmpty()) paths.append(m_waiting.take(m_waiting.firstKey()));
  if (paths.isEmpty() || !m_store) return;
  // The store serves requests in order: this read comes before the removal
  // of files the list has pushed out.
  m_store->getData(paths, [relay = m_relay](QList<QJsonObject> entries) {
    QMutexLocker lock(&relay->mutex);
    if (relay->feed) emit relay->feed->sendDiskReadPic(entries);  // queued to the main thread
  });
  // Once kLiveRows paths are shown, each new one pushes out the oldest, whose file then goes.
  QStringList gone;
  for (const QString& path : paths) {
    m_shown.enqueue(path);
    if (m_shown.size() > kLiveRows) gone.append(m_shown.dequeue());
  }
  m_store->removeFiles(gone);
}

void FaceAlarmFeed::DiskReadFinish(QList<QJsonObject> entries) {
  for (const QJsonObject& entry : entries) {
    QJsonObject shown = entry;
    // Only the copy for the list loses these keys; the file keeps them, under the name held in
    // UniquelyId.
    for (const char* heavy : {"Image4", "Image3", "Feature", "Background"}) shown.remove(QLatin1String(heavy));
    // Points to a local, so a receiver must copy what it needs before returning.
    emit previewFaceAlarm(&shown);
  }
}

// Stops only the showing. Writes go on, and once kLiveRows entries wait, the oldest are dropped.
void FaceAlarmFeed::PauseFaceTimer() {
  if (m_facePicTimer.isActive()) m_facePicTimer.stop();
}

void FaceAlarmFeed::RestartFaceTimer() {
  // Starting a running timer would begin its interval anew and delay the next tick.
  if (!m_facePicTimer.isActive()) m_facePicTimer.start();
}
