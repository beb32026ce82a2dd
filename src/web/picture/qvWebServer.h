// The local picture server of the device web pages: the pages cannot
// decode device streams, so a page's picture element asks this server for
// one channel's live picture, the server asks the page host to open that
// stream (startStream) and answers each request with one JPEG.
//
// It listens on 127.0.0.1 only, with a port the system picks, and serves
// one connection at a time (a new one replaces the old). Every request
// carries the page's random token (given to the page in its start data)
// or is answered 403 and closed; malformed requests get 400, heads over
// their bound 431, and the connection is closed. A request is answered
// with the newest picture not yet sent on it; when there is none it waits
// for the next live picture or for the fallback the page host sends when
// the stream stalls. Pictures larger than the requested size are scaled
// down to it. Main thread only.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

class QTcpServer;
class QTcpSocket;

class qvWebServer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultWidth = 352;
  static constexpr int kDefaultHeight = 288;
  static constexpr int kTokenBytes = 16;

  // Listens at once; an empty token draws a random one.
  explicit qvWebServer(QObject* parent = nullptr, const QByteArray& token = {});
  ~qvWebServer() override;

  // The listening port; 0 when listening failed.
  int port() const { return m_port; }
  // The token as the pages send it (hex text).
  const QByteArray& token() const { return m_token; }
  QSize pictureSize() const { return m_size; }
  bool hasClient() const { return m_client != nullptr; }
  bool requestWaiting() const { return m_waiting; }
  // Pictures answered so far (tests and figures).
  int picturesSent() const { return m_sent; }

  // A new live picture (any format QImage reads): it becomes the current
  // picture, and a waiting request is answered with it. Returns false for
  // bytes that are not a picture.
  bool onPictur(const uchar* data, int length);
  // The stream stalled: a waiting request is answered with the current
  // picture, or with the fallback when there is none; the current picture
  // stays as it is.
  void onPictur(const QImage& fallback);
  void clearCurrentPicture();

 signals:
  void startStream(int channel, int streamType);
  // A response went out with this JPEG (for figures that read the picture
  // each response carried).
  void pictureSent(const QByteArray& jpeg);

 private slots:
  void newConnectSlot();
  void getMessage();
  void socketClose();

 private:
  QByteArray encode(const QImage& picture) const;
  void send(const QByteArray& jpeg);
  void refuse(const char* status);

  QTcpServer* m_listener = nullptr;
  QPointer<QTcpSocket> m_client;
  QByteArray m_buffer;
  QByteArray m_token;
  QSize m_size{kDefaultWidth, kDefaultHeight};
  int m_port = 0;
  QImage m_current;
  QByteArray m_currentJpeg;
  bool m_currentSent = true;  // the current picture went out on this connection
  bool m_waiting = false;     // a request waits for its picture
  int m_sent = 0;
};
