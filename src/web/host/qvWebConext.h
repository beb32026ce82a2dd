// The one object the device web pages see of the client: published to the
// pages' script as "qvWebConext" (the name and the members below are what
// the pages call). Text travels both ways: the pages call the three slots
// and connect to the three outgoing signals; numbered requests leave as
// recvMsgJson for the request dispatch, parameter messages as recvMsg.
//
// A page reaches every public member of the object's meta-object, the
// inherited ones too. The object has no property of its own; writes of the
// inherited "objectName" are undone and a deleteLater from a page is
// ignored (the view owns and deletes the object), so a page can change
// nothing but what the three slots carry. Main thread only.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class qvWebConext : public QObject {
  Q_OBJECT

 public:
  // The name the pages' script knows the object by.
  static constexpr const char* kObjectName = "qvWebConext";

  explicit qvWebConext(QObject* parent = nullptr);

  // A {MainType, SubType, Data} message to the page as compact JSON text
  // ending in a line feed (sendToWebData).
  void sendMsg(const QJsonObject& message);
  // A {msgID, data} message to the page as indented JSON text (sendJsonToWeb).
  void sendQtJsonToWeb(const QJsonObject& message);
  // Bytes to the page as Base64 text (sendToWebDataEncode).
  void sendDataEncode(const QByteArray& bytes);

  const QString& lastSent() const { return m_sent; }
  const QString& lastReceived() const { return m_received; }
  const QJsonObject& lastJsonSent() const { return m_jsonSent; }

 signals:
  void sendToWebDataEncode(const QString& msg);
  void sendToWebData(const QString& msg);
  void recvMsg(const QString& msg);
  void sendJsonToWeb(const QString& val);
  void recvMsgJson(const QJsonObject& val);

 public slots:
  void recvFromWebEncode(const QString& msg);
  void recvMsgFromWeb(const QString& msg);
  void recvJsonData(const QString& val);

 protected:
  bool event(QEvent* event) override;

 private:
  void keepName();

  QString m_sent;
  QString m_received;
  QJsonObject m_jsonSent;
  bool m_renaming = false;
};
