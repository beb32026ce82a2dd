/*
 * Answers picture requests from one local connection with JPEGs. getMessage collects bytes, parses
 * heads and emits startStream; the answer then comes either at once from the stored picture or
 * later through one of the two onPictur calls. m_waiting says that a request is open and
 * m_currentSent that the stored picture has been used, and together they give one answer per wait
 * and keep a picture from being repeated at once. Closing or refusing a connection resets the
 * buffer and m_waiting, while picture and size outlive it.
 */
#include "web/picture/qvWebServer.h"

#include <QBuffer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include "web/WebLog.h"
#include "web/picture/QVWebPictureRequest.h"

namespace {

QByteArray randomToken() {
  // The bytes may start uninitialized because fillRange overwrites all of them: 16 bytes are 4
  // words, and the token becomes 32 hex characters.
  QByteArray bytes(qvWebServer::kTokenBytes, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  return bytes.toHex();
}

}  // namespace

qvWebServer::qvWebServer(QObject* parent, const QByteArray& token)
    : QObject(parent), m_listener(new QTcpServer(this)), m_token(token.isEmpty() ? randomToken() : token) {
  m_listener->setMaxPendingConnections(1);
  connect(m_listener, &QTcpServer::newConnection, this, &qvWebServer::newConnectSlot);
  if (m_listener->listen(QHostAddress::LocalHost, 0)) {
    m_port = m_listener->serverPort();
    qCDebug(lcWeb) << "picture server listens on 127.0.0.1 port" << m_port;
  } else {
    qCWarning(lcWeb) << "picture server cannot listen:" << m_listener->errorString();
  }
}

qvWebServer::~qvWebServer() { socketClose(); }

void qvWebServer::newConnectSlot() {
  // Each pending connection replaces the one before, so the last one taken stays the client.
  while (QTcpSocket* next = m_listener->nextPendingConnection()) {
    socketClose();
    m_client = next;
    next->setParent(this);
    // A new connection has seen nothing yet, so its first request may get the stored picture at
    // once.
    m_currentSent = false;
    connect(next, &QTcpSocket::readyRead, this, &qvWebServer::getMessage);
    connect(next, &QTcpSocket::disconnected, this, &qvWebServer::socketClose);
  }
}

void qvWebServer::socketClose() {
  if (!m_client) return;
  QTcpSocket* client = m_client;
  // The pointer is cleared and the signals are cut before abort(), which emits disconnected and
  // would otherwise enter this method again. deleteLater is needed because the call may come from
  // a signal of this very socket.
  m_client = nullptr;
  disconnect(client, nullptr, this, nullptr);
  client->abort();
  client->deleteLater();
  m_buffer.clear();
  m_waiting = false;
  qCDebug(lcWeb) << "picture connection closed";
}

void qvWebServer::refuse(const char* status) {
  if (!m_client) return;
  qCWarning(lcWeb) << "picture request refused:" << status;
  m_client->write(QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  m_client->flush();
  QTcpSocket* client = m_client;
  // The socket is let go here and not aborted, so the written answer can still drain; from now on
  // it deletes itself on disconnect. That connection is made before disconnectFromHost, which may
  // disconnect at once.
  m_client = nullptr;
  disconnect(client, nullptr, this, nullptr);
  m_buffer.clear();
  m_waiting = false;
  connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
  client->disconnectFromHost();  // after the answer went out
}

void qvWebServer::getMessage() {
  if (!m_client) return;
  m_buffer += m_client->readAll();
  for (;;) {
    QVWebPictureRequest request;
    switch (QVWebPictureRequest::parse(m_buffer, m_token, request)) {
      case QVWebPictureRequest::NeedMore: return;
      case QVWebPictureRequest::Malformed: refuse("400 Bad Request"); return;
      case QVWebPictureRequest::Forbidden: refuse("403 Forbidden"); return;
      case QVWebPictureRequest::TooLarge: refuse("431 Request Header Fields Too Large"); return;
      case QVWebPictureRequest::Accepted: break;
    }
    // Only the parsed head is dropped; what follows is the start of the next request and is read
    // by the next round.
    m_buffer.remove(0, request.headBytes);
    // Each side changes on its own: w=704,h=0 on the default size gives 704x288. The size stays in
    // force for later requests.
    if (request.width > 0) m_size.setWidth(request.width);
    if (request.height > 0) m_size.setHeight(request.height);
    qCDebug(lcWeb) << "picture request ch:" << request.channel << "type:" << request.streamType;
    // A second request before the first was answered is pipelined: the one
    // answer covers both, as the page waits for a picture, not a count.
    m_waiting = true;
    // The slot may run inside this emit and clear the stored picture on a channel change, so the
    // check for an immediate answer has to come after it. The client is tested again for the same
    // reason.
    emit startStream(request.channel, request.streamType);
    if (m_client && m_waiting && !m_currentSent && !m_currentJpeg.isEmpty()) {
      send(m_currentJpeg);
      m_currentSent = true;
    }
    if (!m_client) return;
  }
}

QByteArray qvWebServer::encode(const QImage& picture) const {
  QImage scaled = picture;
  // A 704x576 picture becomes 352x288 at the default size, and a 320x240 one stays as it is, since
  // pictures are not enlarged when both sides fit.
  if (picture.width() > m_size.width() || picture.height() > m_size.height())
    scaled = picture.scaled(m_size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  if (!scaled.save(&buffer, "JPEG")) return {};
  return jpeg;
}

void qvWebServer::send(const QByteArray& jpeg) {
  if (!m_client || !m_waiting || jpeg.isEmpty()) return;
  // No body trailer: on a kept-alive connection bytes after Content-Length
  // would be read as the start of the next response.
  QByteArray head("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Type: image/jpeg\r\n"
                  "Cache-Control: no-store\r\nContent-Length: ");
  head += QByteArray::number(jpeg.size()) + "\r\n\r\n";
  m_client->write(head);
  m_client->write(jpeg);
  // Closes the request, so further pictures are only stored until the page asks again.
  m_waiting = false;
  ++m_sent;
  emit pictureSent(jpeg);
}

bool qvWebServer::onPictur(const uchar* data, int length) {
  if (!data || length <= 0) return false;
  QImage picture;
  if (!picture.loadFromData(data, length)) return false;
  const QByteArray jpeg = encode(picture);
  if (jpeg.isEmpty()) return false;
  // Stored only after decoding and encoding both worked, so bad bytes leave the previous picture
  // in place. The unscaled image is kept as well, so a later fallback can be encoded for the size
  // then in force.
  m_current = picture;
  m_currentJpeg = jpeg;
  m_currentSent = false;
  if (m_waiting) {
    send(jpeg);
    m_currentSent = true;
  }
  return true;
}

void qvWebServer::onPictur(const QImage& fallback) {
  if (!m_waiting) return;
  const QImage& picture = m_current.isNull() ? fallback : m_current;
  if (picture.isNull()) return;
  send(encode(picture));
  // Marks the picture as used, so the next request waits for a live picture or another fallback
  // call and is not answered at once with the same image.
  m_currentSent = true;
}

void qvWebServer::clearCurrentPicture() {
  m_current = QImage();
  m_currentJpeg.clear();
  // Set to true because there is nothing left to send.
  m_currentSent = true;
}
