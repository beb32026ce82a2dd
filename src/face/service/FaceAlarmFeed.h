// The intake of a device's face and object alarm reports and their feed to
// the live face list. Each entry of a report becomes one file of the face
// cache folder, written by the disk store; every 300 ms at most 5 written
// entries are read back, stripped of what the list does not show, and
// handed on with previewFaceAlarm, first written first. What waits for the
// feed is capped at the live list's 200 rows, and so are the entries fed
// and still on the list: the oldest beyond either cap are dropped together
// with their files, so the folder stays bounded however fast alarms come.
//
// Main thread only, except the store's read callback (queued back).
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>
#include <memory>

class DeviceIteminfo;
class DiskThreadWrap;

class FaceAlarmFeed : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFeedIntervalMs = 300;
  static constexpr int kEntriesPerTick = 5;
  static constexpr int kLiveRows = 200;

  // The store and folder the entries go to; the folder is emptied (and made
  // private) before the first entry is written.
  FaceAlarmFeed(DiskThreadWrap* store, const QString& folder, QObject* parent = nullptr);
  // Reads still queued in the store answer nobody afterwards.
  ~FaceAlarmFeed() override;

  // One alarm report of the device: {"FaceInfo": [...]} or, when that is
  // missing or null, {"SnapedObjInfo": [...]}. Dropped until the device has
  // its face groups.
  void ParseFaceAlarmData(const char* data, int length, DeviceIteminfo* dev);

  // Entries written and waiting for the feed, oldest first.
  QList<QString> waitingPaths() const { return m_waiting.values(); }
  QString folder() const { return m_folder; }

 public slots:
  void DiskWriteFinish(QString path, bool ok);
  void DiskReadFinish(QList<QJsonObject> entries);
  void onFacePicShow();
  void PauseFaceTimer();
  void RestartFaceTimer();

 signals:
  void previewFaceAlarm(QJsonObject* entry);
  void sendDiskReadPic(QList<QJsonObject> entries);

 private:
  void intakeEntry(const QJsonObject& element, const QString& alarmType, const DeviceIteminfo& dev);

  // What the store's read callbacks reach this object through, from the
  // store's thread; cleared by the destructor.
  struct Relay;
  std::shared_ptr<Relay> m_relay;
  DiskThreadWrap* m_store;
  QString m_folder;
  QTimer m_facePicTimer;
  quint64 m_arrivals = 0;
  quint64 m_dropped = 0;
  QHash<QString, quint64> m_writing;  // path -> arrival number, until its write is reported
  QMap<quint64, QString> m_waiting;   // written, not yet fed: by arrival
  QQueue<QString> m_shown;            // fed, at most kLiveRows, oldest first
};
