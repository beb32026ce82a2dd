#include "localrecord/engine/QVRecordDevices.h"
#include "wrapper/qt/devBase.h"

void* QVRecordDeviceCalls::openStream(const QVRecordChannel& channel, const QByteArray& json, QObject* receiver,
                                      void* user) {
  devBase* dev = channel.dev.data();
  if (!dev) return nullptr;
  _Stream_Params_ params;
  params.receiver = receiver;
  params.user = user;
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
  return dev && session ? dev->stopRecordEx(session, times) : -1;
}
