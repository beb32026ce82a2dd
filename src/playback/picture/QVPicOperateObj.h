// The picture playback service, one for the application (made by the
// service registry, reached by its class; the device objects reach its object
// as QVPictureReplyApi).
// It keeps the parameters of a picture search, asks the device for one page
// of 30 pictures at a time over the device's face parameter channel (or its
// picture channel when the device has no face support) and parses the
// replies, which the device object hands on as event 1034. After an
// accepted reply the page reads `m_total` and `m_pictures`. Main thread only.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/services/QVServiceApis.h"
#include "playback/picture/PicturePaging.h"

class DeviceIteminfo;

class QVPicOperateObj : public QObject, public QVPictureReplyApi {
  Q_OBJECT

 public:
  static constexpr int kPageSize = PicturePaging::kPageSize;

  explicit QVPicOperateObj(QObject* parent = nullptr);

  // Stores the search parameters; sends nothing. The times are
  // "yyyy-MM-dd hh:mm:ss", the channels an array of channel numbers.
  void SetPicPlayBackParam(QString startTime, QString endTime, QJsonArray channels, quint64 typeBits,
                           DeviceIteminfo* device);
  // Asks for the pictures page x 30 to page x 30 + 30. Nothing is sent (and
  // no reply comes) without a device, its channel or its SDK object.
  void getPlayBackPicForPage(int page);
  // The request text of the page with the stored parameters.
  QByteArray pageRequest(int page) const;
  // Parses one reply, read up to its terminating zero; length and device
  // are not used.
  void ParseJsonData(const char* json, int length, DeviceIteminfo* device);

  // The picture objects of the last accepted reply ("Image", "Channel",
  // "Time").
  QList<QJsonObject> m_pictures;
  // The picture count of the last accepted reply (0 for a negative or
  // absurd count).
  int m_total = 0;
  QString m_startTime;
  QString m_endTime;
  QJsonArray m_channels;
  quint64 m_typeBits = 0;
  // Not owned; cleared when the device object goes.
  QPointer<DeviceIteminfo> m_device;

 signals:
  void updatePicPageCountReq(int total);
  void updatePlayBackPicForPageReq();

 protected:
  void customEvent(QEvent* event) override;
};
