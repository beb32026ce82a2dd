// The local picture server of the web pages: the request lines it accepts
// and refuses (a table), and over real loopback sockets the token, one
// answer per request with the newest picture, the picture sizes, the
// stalled-stream fallback, a second connection replacing the first,
// oversized and hostile heads, and no listening beyond 127.0.0.1.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QImage>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QUrl>
#include <functional>

#include "web/PictureClient.h"
#include "web/requests/QVWebRequestGuard.h"
#include "web/picture/QVWebPictureRequest.h"
#include "web/picture/qvWebServer.h"

namespace {

using picture_client::Client;
using picture_client::Response;
using picture_client::waitFor;

// A fixed token lets the tables build near misses from it: one with the last digit changed and one
// with 31 of its 32 characters.
const QByteArray kToken("00112233445566778899aabbccddeeff");

// The token is a parameter so that refused cases can send a wrong one in an otherwise well-formed
// head.
QByteArray head(const QByteArray& query, const QByteArray& token = kToken) {
  return picture_client::head(query, token);
}

// One solid colour, so a picture is still recognisable by its size and brightness after scaling
// and encoding.
QByteArray jpegOf(int width, int height, QColor colour = Qt::green) {
  return picture_client::pictureOf(width, height, colour);
}

TEST(WebPictureRequest, RequestLines) {
  // The four numbers count for accepted requests; in the other rows they are zero and not
  // compared.
  struct Case {
    const char* name;
    QByteArray bytes;
    QVWebPictureRequest::Result result;
    int ch, type, w, h;
  };
  // Makes a request line that is well formed and complete but too long, so its refusal is due to
  // the length alone.
  const QByteArray longTime(2000, '9');
  // The limits are tested from both sides: channel 255 and size 4096 pass, 256 and 4097 do not.
  // Incomplete input asks for more, but an endless line or endless headers are refused once over
  // their bound, without waiting for an end that may not come. The NUL case passes its length, 26,
  // because the literal would otherwise end after "ch=0".
  const Case cases[] = {
      {"the pages' own", head("ch=1,streamType=2,w=300,h=250"), QVWebPictureRequest::Accepted, 1, 2, 300, 250},
      {"zero size keeps", head("ch=0,streamType=1,w=0,h=0"), QVWebPictureRequest::Accepted, 0, 1, 0, 0},
      {"largest values", head("ch=255,streamType=0,w=4096,h=4096"), QVWebPictureRequest::Accepted, 255, 0, 4096, 4096},
      {"no line end yet", "GET /action?ch=0,streamType=2", QVWebPictureRequest::NeedMore, 0, 0, 0, 0},
      {"no head end yet", head("ch=0,streamType=2,w=1,h=1").left(90), QVWebPictureRequest::NeedMore, 0, 0, 0, 0},
      {"item without =", head("ch0,streamType=2,w=300,h=250"), QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"channel too big", head("ch=256,streamType=2,w=300,h=250"), QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"stream type 3", head("ch=0,streamType=3,w=300,h=250"), QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"negative channel", head("ch=-1,streamType=2,w=300,h=250"), QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"width too big", head("ch=0,streamType=2,w=4097,h=250"), QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"overflowing number", head("ch=0,streamType=2,w=99999999999,h=1"), QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"not a number", head("ch=zero,streamType=2,w=300,h=250"), QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"empty number", head("ch=,streamType=2,w=300,h=250"), QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"three items", head("ch=0,streamType=2,w=300"), QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"no end item", "GET /action?ch=0,streamType=2,w=1,h=1,token=" + kToken + " HTTP/1.1\r\n\r\n",
       QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"other path", "GET /other?ch=0,streamType=2,w=1,h=1,token=" + kToken + ",end HTTP/1.1\r\n\r\n",
       QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"POST", "POST /action?ch=0,streamType=2,w=1,h=1,token=" + kToken + ",end HTTP/1.1\r\n\r\n",
       QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"NUL inside", head(QByteArray("ch=0\0,streamType=2,w=1,h=1", 26)), QVWebPictureRequest::Malformed, 0, 0, 0, 0},
      {"no token", "GET /action?ch=0,streamType=2,w=1,h=1,end HTTP/1.1\r\n\r\n", QVWebPictureRequest::Forbidden,
       0, 0, 0, 0},
      {"wrong token", head("ch=0,streamType=2,w=1,h=1", "00112233445566778899aabbccddeefe"),
       QVWebPictureRequest::Forbidden, 0, 0, 0, 0},
      {"token prefix", head("ch=0,streamType=2,w=1,h=1", kToken.left(31)), QVWebPictureRequest::Forbidden, 0, 0, 0, 0},
      {"empty token", head("ch=0,streamType=2,w=1,h=1", ""), QVWebPictureRequest::Forbidden, 0, 0, 0, 0},
      {"line over its bound", head("ch=0,streamType=2,w=1,h=1,t=" + longTime), QVWebPictureRequest::TooLarge, 0, 0, 0, 0},
      {"endless line", QByteArray(QVWebPictureRequest::kMaxRequestLineBytes + 1, 'A'), QVWebPictureRequest::TooLarge,
       0, 0, 0, 0},
      {"endless headers", "GET /action?ch=0,streamType=2,w=1,h=1,token=" + kToken + ",end HTTP/1.1\r\n" +
                              QByteArray(QVWebPictureRequest::kMaxHeadBytes, 'x'),
       QVWebPictureRequest::TooLarge, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new object per row, so values parsed for one case cannot make the next one pass.
    QVWebPictureRequest request;
    EXPECT_EQ(QVWebPictureRequest::parse(c.bytes, kToken, request), c.result) << c.name;
    if (c.result != QVWebPictureRequest::Accepted) continue;
    EXPECT_EQ(request.channel, c.ch) << c.name;
    EXPECT_EQ(request.streamType, c.type) << c.name;
    EXPECT_EQ(request.width, c.w) << c.name;
    EXPECT_EQ(request.height, c.h) << c.name;
    // headBytes covers the request up to and including the blank line. Nothing follows the head in
    // these cases, so it equals the whole input.
    EXPECT_EQ(request.headBytes, c.bytes.size()) << c.name;
  }
}

TEST(WebPictureRequest, GuardAdmitsOnlyThePictureOrigin) {
  QVWebRequestGuard guard;
  // Until a port is admitted there is no picture origin; the number is arbitrary, as the guard
  // just compares URLs and nothing connects here.
  guard.admitPicturePort(4321);
  struct Case {
    const char* url;
    bool allowed;
  };
  // Scheme, host, port and path must match as written. "localhost" is refused although it usually
  // means the same machine, and so is a user name in front of the right host. The page's own qrc
  // address needs no port.
  const Case cases[] = {
      {"qrc:/web/index.html", true},
      {"http://127.0.0.1:4321/action?ch=0,streamType=2,w=1,h=1,end", true},
      {"http://127.0.0.1:4322/action?ch=0,end", false},
      {"http://localhost:4321/action?ch=0,end", false},
      {"http://127.0.0.2:4321/action?ch=0,end", false},
      {"https://127.0.0.1:4321/action?ch=0,end", false},
      {"http://127.0.0.1:4321/other", false},
      {"http://user@127.0.0.1:4321/action?ch=0,end", false},
      {"http://example.com/action", false},
      {"file:///etc/passwd", false},
  };
  for (const Case& c : cases) EXPECT_EQ(guard.fetchAllowed(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
  // Withdrawing takes the permission back: a URL on the port that passed above must now fail.
  guard.withdrawPicturePort(4321);
  EXPECT_FALSE(guard.fetchAllowed(QUrl(QStringLiteral("http://127.0.0.1:4321/action?ch=0,end"))));
}

TEST(WebPictureServer, AnswersEachRequestOnceWithTheNewestPicture) {
  qvWebServer server(nullptr, kToken);
  ASSERT_GT(server.port(), 0);
  // The spy has to exist before the request is sent, or the signal could be missed.
  QSignalSpy streams(&server, &qvWebServer::startStream);
  Client client(server.port());
  ASSERT_TRUE(client.connected());

  // A request before any picture waits for the next one.
  client.send(head("ch=2,streamType=2,w=300,h=250"));
  ASSERT_TRUE(waitFor([&] { return server.requestWaiting(); }));
  // The request itself starts the stream, once, and hands on its channel and stream type, both 2
  // here.
  ASSERT_EQ(streams.count(), 1);
  EXPECT_EQ(streams.at(0).at(0).toInt(), 2);
  EXPECT_EQ(streams.at(0).at(1).toInt(), 2);
  const QByteArray big = jpegOf(704, 576, Qt::red);
  // The waiting request is answered from inside this flow: 704 x 576 is larger than the requested
  // 300 x 250, so the picture is scaled down to exactly that size.
  ASSERT_TRUE(server.onPictur(reinterpret_cast<const uchar*>(big.constData()), big.size()));
  Response response;
  ASSERT_TRUE(client.next(response));
  EXPECT_EQ(response.status, "HTTP/1.1 200 OK");
  // Without this header a browser does not let scripts of another origin read the response.
  EXPECT_FALSE(response.head.toLower().contains("access-control-allow-origin"));
  EXPECT_EQ(response.picture.size(), QSize(300, 250));

  // Pictures nobody asked for are not written; the next request gets the
  // newest of them at once.
  const QByteArray small = jpegOf(176, 144, Qt::blue);
  const QByteArray second = jpegOf(200, 100, Qt::white);
  server.onPictur(reinterpret_cast<const uchar*>(small.constData()), small.size());
  server.onPictur(reinterpret_cast<const uchar*>(second.constData()), second.size());
  // Gives a wrongly queued write the chance to go out, so that finding no response afterwards
  // means something.
  QCoreApplication::processEvents();
  EXPECT_FALSE(client.take(response));
  // This request finds a picture ready and need not wait. 200 x 100 replaced 176 x 144 before
  // anybody asked, and as it fits into 300 x 250 it is not enlarged.
  client.send(head("ch=2,streamType=2,w=0,h=0"));
  ASSERT_TRUE(client.next(response));
  EXPECT_EQ(response.picture.size(), QSize(200, 100)) << "the newest, unscaled below 300 x 250";
  EXPECT_EQ(server.pictureSize(), QSize(300, 250)) << "a zero size keeps the one in force";
  // Three pictures were handed in and two were sent; the 176 x 144 one was overwritten unsent.
  EXPECT_EQ(server.picturesSent(), 2);

  // Bytes that are no picture are skipped.
  const QByteArray junk("not a picture");
  // The return value tells the caller that the bytes could not be decoded.
  EXPECT_FALSE(server.onPictur(reinterpret_cast<const uchar*>(junk.constData()), junk.size()));
}

TEST(WebPictureServer, StalledStreamAnswersWithTheLastOrTheFallback) {
  qvWebServer server(nullptr, kToken);
  Client client(server.port());
  ASSERT_TRUE(client.connected());
  // Passed as a QImage, not as encoded bytes, this goes to the overload that serves a stalled
  // stream.
  QImage black(352, 288, QImage::Format_RGB32);
  black.fill(Qt::black);

  server.onPictur(black);  // no request waiting: nothing is written
  client.send(head("ch=0,streamType=1,w=0,h=0"));
  ASSERT_TRUE(waitFor([&] { return server.requestWaiting(); }));
  // A request is waiting and there has been no live picture yet, so the black image itself is the
  // answer.
  server.onPictur(black);
  Response response;
  ASSERT_TRUE(client.next(response));
  EXPECT_EQ(response.picture.size(), QSize(352, 288));
  // A margin instead of exact black, here as with the 200 for white below, leaves room for what
  // encoding changes.
  EXPECT_LT(qGray(response.picture.pixel(100, 100)), 20);

  const QByteArray live = jpegOf(160, 120, Qt::white);
  // Nobody is waiting, so the live picture is kept for the next request.
  server.onPictur(reinterpret_cast<const uchar*>(live.constData()), live.size());
  client.send(head("ch=0,streamType=1,w=0,h=0"));
  ASSERT_TRUE(client.next(response));  // the live picture not yet sent
  client.send(head("ch=0,streamType=1,w=0,h=0"));
  // The live picture has been sent once, so a further request waits instead of getting it again at
  // once. The stalled-stream call then releases it with that same picture.
  ASSERT_TRUE(waitFor([&] { return server.requestWaiting(); }));
  server.onPictur(black);
  ASSERT_TRUE(client.next(response));
  EXPECT_EQ(response.picture.size(), QSize(160, 120)) << "the last live picture, not the black one";
  EXPECT_GT(qGray(response.picture.pixel(80, 60)), 200);
}

TEST(WebPictureServer, RefusesWithoutTokenAndHostileHeads) {
  // Built without a token, the server makes its own: two characters for each of its random bytes.
  // A second server must come up with a different one.
  qvWebServer server;
  EXPECT_EQ(server.token().size(), 2 * qvWebServer::kTokenBytes);
  EXPECT_NE(server.token(), qvWebServer().token());
  QSignalSpy streams(&server, &qvWebServer::startStream);
  struct Case {
    const char* name;
    QByteArray bytes;
    QByteArray status;
  };
  // "another page's token" uses the fixed token, which is well formed but not this server's. The
  // binary case does end in a blank line, yet its 3000 bytes before that are over the line bound,
  // so the length decides before the content does.
  const Case cases[] = {
      {"no token", "GET /action?ch=0,streamType=2,w=1,h=1,end HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"another page's token", head("ch=0,streamType=2,w=1,h=1"), "HTTP/1.1 403 Forbidden"},
      {"item without =", head("ch=0,streamType,w=1,h=1", server.token()), "HTTP/1.1 400 Bad Request"},
      {"channel out of range", head("ch=9999,streamType=2,w=1,h=1", server.token()), "HTTP/1.1 400 Bad Request"},
      {"endless line", QByteArray(8 * 1024, 'A'), "HTTP/1.1 431 Request Header Fields Too Large"},
      {"binary", QByteArray(3000, '\xff') + "\r\n\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
  };
  // A refusal closes the connection, so each case needs its own client.
  for (const Case& c : cases) {
    Client client(server.port());
    ASSERT_TRUE(client.connected()) << c.name;
    client.send(c.bytes);
    // Waiting for the close first means the whole answer has arrived when its status line is
    // compared.
    ASSERT_TRUE(client.closed()) << c.name;
    EXPECT_TRUE(client.received.startsWith(c.status + "\r\n")) << c.name << ": " << client.received.left(80).constData();
  }
  // A refused request must not start a stream on the device, whichever check refused it.
  EXPECT_EQ(streams.count(), 0);
  EXPECT_FALSE(server.hasClient());

  // The server still serves a good request after all that.
  Client client(server.port());
  ASSERT_TRUE(client.connected());
  client.send(head("ch=0,streamType=2,w=1,h=1", server.token()));
  EXPECT_TRUE(waitFor([&] { return streams.count() == 1; }));
}

TEST(WebPictureServer, SecondClientReplacesTheFirst) {
  qvWebServer server(nullptr, kToken);
  Client first(server.port());
  ASSERT_TRUE(first.connected());
  // A connection can look established to the client before the server has accepted it. Waiting
  // here fixes which of the two is the first.
  ASSERT_TRUE(waitFor([&] { return server.hasClient(); }));
  first.send(head("ch=0,streamType=2,w=0,h=0"));
  // The first request must be pending when the second client connects, otherwise there would be
  // nothing to drop.
  ASSERT_TRUE(waitFor([&] { return server.requestWaiting(); }));
  Client second(server.port());
  ASSERT_TRUE(second.connected());
  EXPECT_TRUE(first.closed());
  EXPECT_FALSE(server.requestWaiting()) << "the first client's request went with it";
  second.send(head("ch=0,streamType=2,w=0,h=0"));
  ASSERT_TRUE(waitFor([&] { return server.requestWaiting(); }));
  const QByteArray live = jpegOf(64, 48);
  server.onPictur(reinterpret_cast<const uchar*>(live.constData()), live.size());
  Response response;
  // The picture goes to the client that is connected now; the first one must have received no
  // bytes at all, not even an error status.
  ASSERT_TRUE(second.next(response));
  EXPECT_EQ(response.picture.size(), QSize(64, 48));
  EXPECT_TRUE(first.received.isEmpty());
}

TEST(WebPictureServer, ListensOnLoopbackOnly) {
  qvWebServer server(nullptr, kToken);
  ASSERT_GT(server.port(), 0);
  QHostAddress outside;
  // Takes an IPv4 address of one of the machine's interfaces; if there are several the last one
  // wins, and any of them would do.
  for (const QHostAddress& address : QNetworkInterface::allAddresses())
    if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) outside = address;
  if (outside.isNull()) GTEST_SKIP() << "this machine has no address but loopback";
  // The machine's own address: the connection never leaves the machine.
  QTcpSocket socket;
  socket.connectToHost(outside, static_cast<quint16>(server.port()));
  // connectToHost leaves the unconnected state at once, so coming back to it means that the
  // attempt failed.
  EXPECT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_FALSE(server.hasClient());
}

}  // namespace
