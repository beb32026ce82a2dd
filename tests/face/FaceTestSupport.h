// What the face tests share: a face service that records the requests it
// hands to devices instead of sending them, devices made for the face
// service, and the reading of a request's text.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

#include "face/service/FaceOperateObj.h"

class DeviceIteminfo;

namespace qvtest {
class ModalAnswers;
}

namespace facetest {

struct SentRequest {
  DeviceIteminfo* dev = nullptr;
  QJsonObject request;  // the text parsed back
  QString type() const { return request.value(QStringLiteral("msgType")).toString(); }
  QJsonObject data() const { return request.value(QStringLiteral("data")).toObject(); }
};

class RecordingFaceService : public FaceOperateObj {
 public:
  using FaceOperateObj::FaceOperateObj;
  QList<SentRequest> sent;

  // The requests sent of the message type, in order.
  QList<SentRequest> sentOf(const QString& type) const;
  // The device's reply {"msgType": type, "data": data} handled as it
  // arrives, then the events it posted (the pages build tiles in one).
  void reply(const char* type, const QJsonObject& data, DeviceIteminfo* dev);

 protected:
  void sendRequest(DeviceIteminfo* dev, const QByteArray& text) override;
};

// A device object with the given ID and name, its face groups received or
// not.
std::unique_ptr<DeviceIteminfo> makeDevice(quint64 id, const QString& name, bool groupsLoaded = true);

// A reply text {"msgType": type, "data": data}.
QByteArray replyText(const char* type, const QJsonObject& data);

// The answers of the operator who adds a local picture: the picture source
// dialog's OK (local files), then the file dialog accepted with the file.
void answerLocalPicture(qvtest::ModalAnswers& answers, const QString& path);

// The ids of a JSON array.
QList<qint64> idsOf(const QJsonValue& array);

}  // namespace facetest
