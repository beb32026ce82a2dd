/*
 * Sends raw picture requests over a loopback socket and cuts the replies back out of the byte
 * stream. Incoming data is appended to one buffer by the readyRead handler, which runs only while
 * waitFor() processes events. next() therefore combines the two: it keeps the loop running and
 * retries take() until a whole response is there or time runs out.
 */
#include "web/PictureClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>

namespace picture_client {

QByteArray head(const QByteArray& query, const QByteArray& token) {
  return "GET /action?" + query + ",t=2026-12-17%2010:00:00,token=" + token +
         ",end HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: image/*\r\n\r\n";
}

bool waitFor(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

QByteArray pictureOf(int width, int height, QColor colour, const char* format) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format);
  return bytes;
}

Client::Client(int port) {
  QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { received += m_socket.readAll(); });
  m_socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
}

bool Client::connected() {
  return waitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
}

bool Client::closed() {
  return waitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; });
}

void Client::send(const QByteArray& bytes) {
  m_socket.write(bytes);
  m_socket.flush();
}

bool Client::take(Response& out) {
  const int end = received.indexOf("\r\n\r\n");
  if (end < 0) return false;
  out.head = received.left(end);
  out.status = out.head.left(out.head.indexOf("\r\n"));
  int length = 0;
  // The split leaves a carriage return on each line, which trimmed() removes. Without a length
  // header the body counts as empty.
  for (const QByteArray& line : out.head.split('\n'))
    if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toInt();
  // An incomplete body leaves the buffer untouched, so a later call can try again; the 4 is the
  // blank line's length.
  if (received.size() < end + 4 + length) return false;
  out.picture = QImage::fromData(received.mid(end + 4, length), "JPEG");
  received.remove(0, end + 4 + length);
  return true;
}

bool Client::next(Response& out, int ms) {
  return waitFor([&] { return take(out); }, ms);
}

}  // namespace picture_client
