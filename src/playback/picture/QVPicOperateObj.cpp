#include "playback/picture/QVPicOperateObj.h"

#include <QJsonObject>
#include <QJsonValue>

#include "core/device/DeviceIteminfo.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/DevRequests.h"

QVPicOperateObj::QVPicOperateObj(QObject* parent) : QObject(parent) {}

void QVPicOperateObj::SetPicPlayBackParam(QString startTime, QString endTime, QJsonArray channels,
                                          quint64 typeBits, DeviceIteminfo* device) {
  m_startTime = std::move(startTime);
  m_endTime = std::move(endTime);
  m_channels = std::move(channels);
  m_typeBits = typeBits;
  m_device = device;
}

QByteArray QVPicOperateObj::pageRequest(int page) const {
  return devrequest::picturePage(m_startTime, m_endTime, m_channels, m_typeBits, page * kPageSize,
                                 page * kPageSize + kPageSize)
      .indented();
}

void QVPicOperateObj::getPlayBackPicForPage(int page) {
  DeviceIteminfo* device = m_device.data();
  if (device == nullptr || device->m_dev == nullptr) return;
  // The device's picture session, borrowed through its handle.
  const DevSessionHandle& channel = device->pictureSession();
  if (!channel || channel.device() == nullptr) return;
  const QByteArray text = pageRequest(page);
  // No reply comes for a request the channel did not take; the page's wait
  // ends by its time-out then.
  channel.device()->sendHumanFaceParam(channel.get(), text.constData(), text.size());
}

void QVPicOperateObj::customEvent(QEvent* event) {
  if (int(event->type()) != EVT_FACE_OP_DATA) return;
  auto* reply = static_cast<QDevDataEvent*>(event);
  ParseJsonData(reply->m_data, reply->m_data ? int(qstrlen(reply->m_data)) : 0, nullptr);
}

void QVPicOperateObj::ParseJsonData(const char* json, int, DeviceIteminfo*) {
  if (json == nullptr) return;
  const devreply::DeviceMessage message = devreply::deviceMessage(json);
  if (!message.wellFormed) return;
  const QString type = message.hasType ? message.type : QString();
  const QJsonObject data = message.hasType ? message.data : QJsonObject();
  const int count = data.value(QStringLiteral("Count")).toInt();
  m_pictures.clear();
  const QJsonValue result = data.value(QStringLiteral("Result"));
  if (type != QLatin1String("PIC_getPicture") || !result.isDouble() || result.toDouble() != 0) return;
  // A count no device can mean (negative, or more pictures than pages can
  // hold) reads as no pictures, so the page never counts negative pages.
  m_total = PicturePaging::isValidTotal(count) ? count : 0;
  emit updatePicPageCountReq(m_total);
  const QJsonArray pictures = data.value(QStringLiteral("Picture")).toArray();
  m_pictures.reserve(pictures.size());
  for (const QJsonValue& picture : pictures) m_pictures.append(picture.toObject());
  emit updatePlayBackPicForPageReq();
}
