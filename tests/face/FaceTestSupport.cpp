#include "face/FaceTestSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/device/DeviceIteminfo.h"

namespace facetest {

void RecordingFaceService::sendRequest(DeviceIteminfo* dev, const QByteArray& text) {
  sent.append({dev, QJsonDocument::fromJson(text).object()});
}

QList<SentRequest> RecordingFaceService::sentOf(const QString& type) const {
  QList<SentRequest> out;
  for (const SentRequest& r : sent)
    if (r.type() == type) out << r;
  return out;
}

void RecordingFaceService::reply(const char* type, const QJsonObject& data, DeviceIteminfo* dev) {
  const QByteArray text = replyText(type, data);
  ParseJsonData(text.constData(), text.size(), dev);
  QCoreApplication::sendPostedEvents();
}

std::unique_ptr<DeviceIteminfo> makeDevice(quint64 id, const QString& name, bool groupsLoaded) {
  auto dev = std::make_unique<DeviceIteminfo>();
  dev->m_ID = id;
  dev->m_name = name;
  dev->m_faceGroupsLoaded = groupsLoaded;
  return dev;
}

QByteArray replyText(const char* type, const QJsonObject& data) {
  return QJsonDocument(QJsonObject{{QStringLiteral("msgType"), QLatin1String(type)}, {QStringLiteral("data"), data}})
      .toJson(QJsonDocument::Compact);
}

QList<qint64> idsOf(const QJsonValue& array) {
  QList<qint64> ids;
  for (const QJsonValue& v : array.toArray()) ids.append(v.toVariant().toLongLong());
  return ids;
}

}  // namespace facetest
