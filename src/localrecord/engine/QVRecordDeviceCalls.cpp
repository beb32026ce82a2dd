/*
 * Forwards the engine's stream and recording requests to the device object held in the channel
 * copy. Each such call reads the QPointer anew, since the device may be gone since the copy was
 * taken: openStream then gives null, closeStream does nothing and the record calls give -1.
 * fileTimes needs no channel or session, only the path.
 */
#include "localrecord/engine/QVRecordDevices.h"

#include <array>

#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/devBase.h"

void* QVRecordDeviceCalls::openStream(const QVRecordChannel& channel, const QByteArray& json, QObject* receiver,
                                      void* user) {
  devBase* dev = channel.dev.data();
  if (!dev) return nullptr;
  _Stream_Params_ params;
  params.receiver = receiver;
  params.user = user;
  // Points into the caller's array, so it is valid only while that array lives.
  params.json = json.constData();
  return dev->startPreview(params);
}

void QVRecordDeviceCalls::closeStream(const QVRecordChannel& channel, void* session) {
  if (devBase* dev = channel.dev.data()) dev->stopPreview(session);
}

int QVRecordDeviceCalls::startRecord(const QVRecordChannel& channel, void* session, const QByteArray& json) {
  devBase* dev = channel.dev.data();
  return dev && session ? dev->startRecord(session, json.constData()) : -1;
}

int QVRecordDeviceCalls::stopRecord(const QVRecordChannel& channel, void* session, QVRecordParam& times) {
  devBase* dev = channel.dev.data();
  // On -1 from here, times is left untouched.
  return dev && session ? dev->stopRecordEx(session, times) : -1;
}

int QVRecordDeviceCalls::switchRecord(const QVRecordChannel& channel, void* session, const QByteArray& json) {
  devBase* dev = channel.dev.data();
  return dev && session ? dev->switchRecord(session, json.constData()) : -1;
}

bool QVRecordDeviceCalls::fileTimes(const QString& path, QVRecordParam& times) {
  // The engine's files are the maker's own formats, read by its player.
  std::array<char, 512> buffer{};
  const QByteArray file = path.toUtf8();
  if (devBase::getLocalPlayTime(0, file.constData(), buffer.data(), int(buffer.size())) != 0) return false;
  // The buffer starts zeroed, so a non-zero last byte means the reply filled all 512 bytes and has
  // no terminator to parse up to.
  if (buffer.back() != '\0') return false;
  const devreply::FileTimes reply = devreply::fileTimes(QByteArray(buffer.data()));
  const qint64 begin = qint64(reply.beginMs);
  const qint64 end = qint64(reply.endMs);
  // Equal times pass; times is written only after this check.
  if (begin <= 0 || end < begin) return false;
  // Milliseconds to microseconds: 1500 becomes 1500000.
  times.beginTime = quint64(begin) * 1000;
  times.endTime = quint64(end) * 1000;
  return true;
}
