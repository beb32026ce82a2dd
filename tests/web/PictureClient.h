// A loopback client of the pages' picture server, as a page's picture
// element talks to it: it sends request heads and takes whole responses
// off what came back, running the event loop while it waits (the server
// lives on the same thread).
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTcpSocket>
#include <functional>

namespace picture_client {

// The picture request head of the pages, with the given items and token.
QByteArray head(const QByteArray& query, const QByteArray& token);
// Runs the event loop until done() or the hang bound passes.
bool waitFor(const std::function<bool()>& done, int ms = 5000);
// A one-coloured picture of that size in that format ("JPEG", "BMP").
QByteArray pictureOf(int width, int height, QColor colour, const char* format = "JPEG");

struct Response {
  QByteArray status;
  QByteArray head;
  QImage picture;
};

class Client {
 public:
  explicit Client(int port);
  bool connected();
  bool closed();
  void send(const QByteArray& bytes);
  // Takes one whole response off what was received, if there is one.
  bool take(Response& out);
  bool next(Response& out, int ms = 5000);
  QByteArray received;

 private:
  QTcpSocket m_socket;
};

}  // namespace picture_client
