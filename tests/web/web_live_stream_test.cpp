// The pages' live picture on a device object without a device: one preview
// session per channel however often the pages ask, a switch of channel,
// the refused channels, the sub stream for a channel without mobile
// stream, the player's pictures reaching a picture request with their
// timestamp message, and the black picture of a stalled stream.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>
#include <cstdlib>
#include <QSignalSpy>

#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "playback/support/FakeDevBase.h"
#include "web/PictureClient.h"
#include "web/picture/QVWebLiveStream.h"
#include "web/picture/qvWebServer.h"

namespace {

using picture_client::Client;
using picture_client::Response;
using picture_client::waitFor;

struct Stream {
  FakeDevBase device;
  bool loggedIn = true;
  int channels = 4;
  bool mobile = true;
  QVWebLiveStream live{[this] {
    QVWebLiveStream::Source source;
    source.device = loggedIn ? &device : nullptr;
    source.channelCount = channels;
    source.mobileStream = [this](int) { return mobile; };
    return source;
  }};
  QSignalSpy toPage{&live, &QVWebLiveStream::toPage};

  QJsonObject lastRequest() const { return device.lastJson(QStringLiteral("startPreview")); }
  // One shown picture, as the device object posts it to the session's receiver.
  void play(const QByteArray& picture, quint64 stamp) {
    const FakeDevBase::Opened session = device.lastOpened(QStringLiteral("startPreview"));
    ASSERT_NE(session.receiver, nullptr);
    QCoreApplication::postEvent(session.receiver, new QPicDataEvent(EVT_PICTURE_DATA, picture.constData(),
                                                                    picture.size(), stamp, session.user));
  }
};

QJsonObject timestampData(const QList<QVariant>& message) {
  const QJsonObject outer = message.at(0).toJsonObject();
  EXPECT_EQ(outer.value("msgID").toInt(-1), 2);
  return QJsonDocument::fromJson(outer.value("data").toString().toUtf8()).object();
}

TEST(WebLiveStream, OneSessionPerChannel) {
  Stream s;
  s.live.startStream(0, 2);
  s.live.startStream(0, 2);  // the pages ask again for each picture
  EXPECT_EQ(s.device.count("startPreview"), 1);
  EXPECT_EQ(s.lastRequest(), (QJsonObject{{"channel", 0}, {"stream type", "mobile stream"}, {"auto connect", true}}));
  EXPECT_TRUE(s.live.timerRunning());

  s.live.startStream(1, 2);
  EXPECT_EQ(s.device.count("stopPreview"), 1);
  EXPECT_EQ(s.device.count("startPreview"), 2);
  EXPECT_EQ(s.device.openCount("startPreview"), 1);
  EXPECT_EQ(s.lastRequest().value("channel").toInt(), 1);

  // Refused channels: the previous session is already closed.
  for (int channel : {4, -1}) {
    s.live.startStream(channel, 2);
    EXPECT_EQ(s.device.count("startPreview"), 2) << channel;
  }
  EXPECT_EQ(s.device.openCount("startPreview"), 0);
  s.loggedIn = false;
  s.live.startStream(0, 2);
  EXPECT_EQ(s.device.count("startPreview"), 2);

  s.loggedIn = true;
  s.mobile = false;
  for (int type : {0, 2}) {
    s.live.stopStream();
    s.live.startStream(3, type);
    EXPECT_EQ(s.lastRequest().value("stream type").toString(), "sub stream") << type;
  }
  s.live.stopStream();
  EXPECT_FALSE(s.live.timerRunning());
  EXPECT_EQ(s.device.openCount("startPreview"), 0);
}

TEST(WebLiveStream, PicturesReachTheRequestWithTheirStamp) {
  Stream s;
  Client client(s.live.server()->port());
  ASSERT_TRUE(client.connected());
  client.send(picture_client::head("ch=2,streamType=2,w=300,h=250", s.live.server()->token()));
  ASSERT_TRUE(waitFor([&] { return s.device.count("startPreview") == 1; }));
  EXPECT_EQ(s.lastRequest().value("channel").toInt(), 2);

  // The player's 24-bit BMP, larger than the size asked for.
  s.play(picture_client::pictureOf(704, 576, Qt::red, "BMP"), 1234567890123ULL);
  Response response;
  ASSERT_TRUE(client.next(response));
  EXPECT_EQ(response.picture.size(), QSize(300, 250));
  const QRgb pixel = response.picture.pixel(150, 125);
  EXPECT_GT(qRed(pixel), 200);
  EXPECT_LT(qGreen(pixel), 60);
  ASSERT_GE(s.toPage.count(), 1);
  EXPECT_EQ(timestampData(s.toPage.first()).value("timestamp").toString(), "1234567890123");
}

TEST(WebLiveStream, StalledStreamSendsBlackUntilTheFirstPicture) {
  Stream s;
  Client client(s.live.server()->port());
  ASSERT_TRUE(client.connected());
  client.send(picture_client::head("ch=0,streamType=2,w=0,h=0", s.live.server()->token()));
  Response response;
  // Nothing comes from the device: after the stall time the timer answers.
  ASSERT_TRUE(client.next(response, 10 * QVWebLiveStream::kTimerMs));
  EXPECT_EQ(response.picture.size(), QSize(qvWebServer::kDefaultWidth, qvWebServer::kDefaultHeight));
  EXPECT_LT(qGray(response.picture.pixel(10, 10)), 20);
  ASSERT_GE(s.toPage.count(), 1);
  // The stall stamp: local wall time as if UTC, in microseconds.
  const quint64 stamp = timestampData(s.toPage.last()).value("timestamp").toString().toULongLong();
  const QDateTime now = QDateTime::currentDateTime();
  const qint64 expected = QDateTime(now.date(), now.time(), Qt::UTC).toMSecsSinceEpoch() * 1000;
  EXPECT_LT(std::llabs(static_cast<qint64>(stamp) - expected), 60LL * 1000 * 1000);
}

}  // namespace
