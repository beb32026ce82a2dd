#include "web/host/qvWebConext.h"

#include <QEvent>
#include <QJsonDocument>
#include <QMetaType>

#include "web/WebLog.h"

qvWebConext::qvWebConext(QObject* parent) : QObject(parent) {
  qRegisterMetaType<QJsonObject>("QJsonObject");
  setObjectName(QString::fromLatin1(kObjectName));
  connect(this, &QObject::objectNameChanged, this, &qvWebConext::keepName);
}

void qvWebConext::keepName() {
  // A page may write the inherited objectName through the channel; the
  // name is ours, so the write is undone.
  if (m_renaming || objectName() == QLatin1String(kObjectName)) return;
  m_renaming = true;
  qCWarning(lcWeb) << "web page tried to rename the bridge; refused";
  setObjectName(QString::fromLatin1(kObjectName));
  m_renaming = false;
}

bool qvWebConext::event(QEvent* event) {
  // The view deletes the bridge itself; a deleteLater can only come from a
  // page through the channel, and is refused.
  if (event->type() == QEvent::DeferredDelete) {
    qCWarning(lcWeb) << "deferred delete of the bridge refused";
    event->accept();
    return true;
  }
  return QObject::event(event);
}

void qvWebConext::sendMsg(const QJsonObject& message) {
  QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Compact);
  if (text.isEmpty()) return;
  text.append('\n');
  m_sent = QString::fromUtf8(text);
  emit sendToWebData(m_sent);
}

void qvWebConext::sendQtJsonToWeb(const QJsonObject& message) {
  m_jsonSent = message;
  emit sendJsonToWeb(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Indented)));
}

void qvWebConext::sendDataEncode(const QByteArray& bytes) {
  m_sent = QString::fromLatin1(bytes.toBase64());
  emit sendToWebDataEncode(m_sent);
}

void qvWebConext::recvFromWebEncode(const QString& msg) {
  m_received = QString::fromUtf8(QByteArray::fromBase64(msg.toUtf8()));
  emit recvMsg(m_received);
}

void qvWebConext::recvMsgFromWeb(const QString& msg) {
  m_received = msg;
  emit recvMsg(m_received);
}

void qvWebConext::recvJsonData(const QString& val) {
  // Text that is no JSON object counts as an empty object (msgID 0).
  const QJsonDocument document = QJsonDocument::fromJson(val.toUtf8());
  emit recvMsgJson(document.isObject() ? document.object() : QJsonObject());
}
