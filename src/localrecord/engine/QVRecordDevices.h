// What the local-record engine asks of a channel's device object: open and
// close the live stream it records, start and stop the recording of that
// stream into a file, switch it to the next file at a key frame, and the
// first and last frame times of a closed file. The program's (QVRecordDeviceCalls) calls the device
// object of the channel; tests put a fake in its place. Called on the
// engine's worker.
#pragma once

#include <QByteArray>
#include <QString>

#include "localrecord/engine/QVRecordChannel.h"
#include "wrapper/qt/devRecords.h"

class QObject;

class QVRecordDevices {
 public:
  virtual ~QVRecordDevices() = default;
  // A live stream session (statuses as event 1003 to receiver with user as
  // context); null when none was made.
  virtual void* openStream(const QVRecordChannel& channel, const QByteArray& json, QObject* receiver, void* user) = 0;
  virtual void closeStream(const QVRecordChannel& channel, void* session) = 0;
  // 0 when the stream is recorded into the file of the JSON request.
  virtual int startRecord(const QVRecordChannel& channel, void* session, const QByteArray& json) = 0;
  // 0 when the recording stopped; times gets its first and last frame times.
  virtual int stopRecord(const QVRecordChannel& channel, void* session, QVRecordParam& times) = 0;
  // 0 when the player takes the switch to the file of the JSON request: it
  // happens at the next key frame, which begins the new file, and the session
  // reports "record file switched" once the old file is complete.
  virtual int switchRecord(const QVRecordChannel& channel, void* session, const QByteArray& json) = 0;
  // The first and last frame times of a complete record file, read from the
  // file (microseconds of the recorder's clock); false when it cannot be read.
  virtual bool fileTimes(const QString& path, QVRecordParam& times) = 0;
};

// The device objects' calls.
class QVRecordDeviceCalls : public QVRecordDevices {
 public:
  void* openStream(const QVRecordChannel& channel, const QByteArray& json, QObject* receiver, void* user) override;
  void closeStream(const QVRecordChannel& channel, void* session) override;
  int startRecord(const QVRecordChannel& channel, void* session, const QByteArray& json) override;
  int stopRecord(const QVRecordChannel& channel, void* session, QVRecordParam& times) override;
  int switchRecord(const QVRecordChannel& channel, void* session, const QByteArray& json) override;
  bool fileTimes(const QString& path, QVRecordParam& times) override;
};
