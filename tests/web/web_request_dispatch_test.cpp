// The numbered requests of the pages: which signal each msgID raises, with
// the edge cases of text that is no JSON, a missing msgID and the "Url" of
// msgID 3; and the bridge's text channels both ways.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSignalSpy>

#include "web/requests/QVWebRequestDispatch.h"
#include "web/host/qvWebConext.h"

namespace {

// The bridge with its dispatch, as the views wire them, and a spy on each
// of the dispatch's signals.
struct Dispatched {
  qvWebConext bridge;
  QVWebRequestDispatch dispatch;
  // The spies take the address of dispatch in their initialisers, so dispatch must stay declared
  // above them. Members are destroyed in reverse order, so the spies go before the object they
  // watch.
  QSignalSpy loaded{&dispatch, &QVWebRequestDispatch::pageLoadFinished};
  QSignalSpy login{&dispatch, &QVWebRequestDispatch::sendLoginRsp};
  QSignalSpy video{&dispatch, &QVWebRequestDispatch::closeVideo};
  QSignalSpy remote{&dispatch, &QVWebRequestDispatch::remoteTestSig};
  QSignalSpy face{&dispatch, &QVWebRequestDispatch::faceWebSig};
  QSignalSpy url{&dispatch, &QVWebRequestDispatch::openNewUrl};
  QSignalSpy upgrade{&dispatch, &QVWebRequestDispatch::upgradeWebReq};
  QSignalSpy password{&dispatch, &QVWebRequestDispatch::passwordCheckSig};

  Dispatched() {
    // Both objects live in the test's thread, so the slot runs inside the bridge's emit. The tests
    // can therefore read the counts right after recvJsonData, with no event loop.
    QObject::connect(&bridge, &qvWebConext::recvMsgJson, &dispatch, &QVWebRequestDispatch::getMsgFromWeb);
  }
  // The counts of the eight signals in the order above.
  std::vector<int> counts() const {
    return {int(loaded.count()), int(login.count()), int(video.count()), int(remote.count()),
            int(face.count()),   int(url.count()),   int(upgrade.count()), int(password.count())};
  }
};

TEST(WebRequestDispatch, EachNumberRaisesItsSignal) {
  struct Case {
    int msgId;
    std::vector<int> counts;  // loaded, login, video, remote, face, url, upgrade, password
  };
  // msgID 3 raises two signals here, because a request with no "Url" member still counts as one to
  // open. The rows of zeros hold numbers next to handled ones, such as 4, 37, 140 and 899, so a
  // range check in place of exact numbers would show.
  const Case cases[] = {
      {0, {1, 0, 0, 0, 0, 0, 0, 0}},   {1, {0, 1, 0, 0, 0, 0, 0, 0}},   {2, {0, 0, 1, 0, 0, 0, 0, 0}},
      {3, {0, 0, 0, 1, 0, 1, 0, 0}},   {36, {0, 0, 0, 1, 0, 0, 0, 0}},  {41, {0, 0, 0, 1, 0, 0, 0, 0}},
      {54, {0, 0, 0, 1, 0, 0, 0, 0}},  {105, {0, 0, 0, 0, 0, 0, 1, 0}}, {109, {0, 0, 0, 1, 0, 0, 0, 0}},
      {125, {0, 0, 0, 1, 0, 0, 0, 0}}, {136, {0, 0, 0, 0, 1, 0, 0, 0}}, {138, {0, 0, 0, 1, 0, 0, 0, 0}},
      {139, {0, 0, 0, 1, 0, 0, 0, 0}}, {4, {0, 0, 0, 0, 0, 0, 0, 0}},   {37, {0, 0, 0, 0, 0, 0, 0, 0}},
      {-1, {0, 0, 0, 0, 0, 0, 0, 0}},  {140, {0, 0, 0, 0, 0, 0, 0, 0}}, {900, {0, 0, 0, 0, 0, 0, 0, 1}},
      {899, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // A fresh bridge and dispatch for each row, so the counts start at zero and no loading state
    // carries over.
    Dispatched d;
    // Without this call msgID 0 raises no pageLoadFinished, and the first row would fail.
    d.dispatch.setLoadStarted();
    const QJsonObject request{{"msgID", c.msgId}, {"MainType", c.msgId}, {"Data", QJsonObject{{"k", 1}}}};
    d.bridge.recvJsonData(QString::fromUtf8(QJsonDocument(request).toJson()));
    EXPECT_EQ(d.counts(), c.counts) << "msgID " << c.msgId;
    // Indexing a spy that caught nothing would read past its end. A missing signal is already
    // reported by the comparison of the counts, which does not stop the loop. The argument must
    // equal the whole request, not just its "Data".
    if (d.remote.count() == 1) {
      EXPECT_EQ(d.remote[0][0].toJsonObject(), request) << c.msgId;
    }
    if (d.password.count() == 1) {
      EXPECT_EQ(d.password[0][0].toJsonObject(), request);
    }
    if (d.face.count() == 1) {
      EXPECT_EQ(d.face[0][0].toJsonObject(), request);
    }
    if (d.login.count() == 1) {
      EXPECT_TRUE(d.login[0][0].toBool());
    }
    if (d.loaded.count() == 1) {
      EXPECT_TRUE(d.loaded[0][0].toBool());
    }
  }
}

TEST(WebRequestDispatch, NoJsonOrNoNumberCountsAsReady) {
  // Text that is no JSON object, an object with no msgID and a msgID given as a string all act
  // like msgID 0. The string "1" must not be read as the number 1, which would raise sendLoginRsp,
  // and MainType 41 does not stand in for a missing msgID.
  for (const char* text : {"not json", "[1, 2]", "{}", "{\"MainType\": 41}", "{\"msgID\": \"1\"}", ""}) {
    Dispatched d;
    d.bridge.recvJsonData(QString::fromUtf8(text));
    EXPECT_TRUE(d.dispatch.pageReady()) << text;
    EXPECT_EQ(d.loaded.count(), 0) << text;  // nothing was loaded yet
    // The same objects go on, so the counts checked below cover both messages: the one before this
    // call must have added nothing.
    d.dispatch.setLoadStarted();
    d.bridge.recvJsonData(QString::fromUtf8(text));
    EXPECT_EQ(d.counts(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0})) << text;
  }
}

TEST(WebRequestDispatch, ReadyAgainAfterEachReport) {
  Dispatched d;
  d.bridge.recvJsonData(QStringLiteral("{\"msgID\": 0}"));
  EXPECT_EQ(d.loaded.count(), 0);
  d.dispatch.setLoadStarted();
  // One setLoadStarted is enough for all three reports; a report does not use it up.
  for (int i = 0; i < 3; ++i) d.bridge.recvJsonData(QStringLiteral("{\"msgID\": 0}"));
  EXPECT_EQ(d.loaded.count(), 3);
}

TEST(WebRequestDispatch, OpenUrlByItsUrlMember) {
  struct Case {
    const char* text;
    int urls;
    QString url;
  };
  // Only an explicit null holds the URL signal back. A missing "Url" or one that is a number still
  // raises it, with empty text.
  const Case cases[] = {
      {"{\"msgID\": 3, \"Url\": null}", 0, {}},
      {"{\"msgID\": 3}", 1, QString()},
      {"{\"msgID\": 3, \"Url\": 5}", 1, QString()},
      {"{\"msgID\": 3, \"Url\": \"http://example.invalid/\"}", 1, QStringLiteral("http://example.invalid/")},
  };
  for (const Case& c : cases) {
    Dispatched d;
    // The URL goes out before the remote-test signal.
    std::vector<QString> order;
    // Each spy records only its own signal, so the order between the two needs one list that both
    // handlers append to.
    QObject::connect(&d.dispatch, &QVWebRequestDispatch::openNewUrl, [&](const QString&) { order.push_back("url"); });
    QObject::connect(&d.dispatch, &QVWebRequestDispatch::remoteTestSig,
                     [&](const QJsonObject&) { order.push_back("remote"); });
    d.bridge.recvJsonData(QString::fromUtf8(c.text));
    // This must be an ASSERT, since the first entry of the spy is read below when a URL is
    // expected.
    ASSERT_EQ(d.url.count(), c.urls) << c.text;
    EXPECT_EQ(d.remote.count(), 1) << c.text;
    if (c.urls) {
      EXPECT_EQ(d.url[0][0].toString(), c.url) << c.text;
      EXPECT_EQ(order, (std::vector<QString>{"url", "remote"}));
    }
  }
}

TEST(WebBridge, TextChannelsBothWays) {
  qvWebConext bridge;
  QSignalSpy received(&bridge, &qvWebConext::recvMsg);
  QSignalSpy data(&bridge, &qvWebConext::sendToWebData);
  QSignalSpy json(&bridge, &qvWebConext::sendJsonToWeb);
  QSignalSpy encoded(&bridge, &qvWebConext::sendToWebDataEncode);

  bridge.recvMsgFromWeb(QStringLiteral("{\"a\":1}"));
  ASSERT_EQ(received.count(), 1);
  EXPECT_EQ(received[0][0].toString(), QStringLiteral("{\"a\":1}"));
  // Base64 of UTF-8 text comes out as the text.
  const QString text = QStringLiteral("Kanal \u00e9 \u65e5");
  // The two characters beyond ASCII take two and three bytes in UTF-8, so decoding the bytes one
  // by one as Latin-1 would give a different text.
  bridge.recvFromWebEncode(QString::fromLatin1(text.toUtf8().toBase64()));
  // Decoded text leaves through the same recvMsg signal as plain text, hence the second entry of
  // the same spy.
  ASSERT_EQ(received.count(), 2);
  EXPECT_EQ(received[1][0].toString(), text);
  EXPECT_EQ(bridge.lastReceived(), text);

  bridge.sendMsg(QJsonObject{{"MainType", 0}, {"SubType", 2}});
  ASSERT_EQ(data.count(), 1);
  // QJsonObject keeps its keys sorted, so the exact text can be compared: compact JSON closed by
  // one line feed.
  EXPECT_EQ(data[0][0].toString(), QStringLiteral("{\"MainType\":0,\"SubType\":2}\n"));

  const QJsonObject start{{"msgID", 0}, {"data", "x"}};
  bridge.sendQtJsonToWeb(start);
  ASSERT_EQ(json.count(), 1);
  EXPECT_EQ(QJsonDocument::fromJson(json[0][0].toString().toUtf8()).object(), start);
  EXPECT_TRUE(json[0][0].toString().contains('\n'));  // indented
  EXPECT_EQ(bridge.lastJsonSent(), start);

  // The length is given because the data starts with a zero byte, which would end a plain C string
  // at once.
  bridge.sendDataEncode(QByteArray("\x00\x01\xff", 3));
  ASSERT_EQ(encoded.count(), 1);
  // The bits of 00 01 FF split into the six-bit groups 0, 0, 7 and 63, which Base64 writes as A,
  // A, H and /.
  EXPECT_EQ(encoded[0][0].toString(), QStringLiteral("AAH/"));
}

TEST(WebBridge, HasNoPropertyOfItsOwnAndKeepsItsName) {
  qvWebConext bridge;
  const QMetaObject* meta = bridge.metaObject();
  // propertyCount includes inherited properties and propertyOffset is the index of the first own
  // one, so they are equal only when the class declares none.
  EXPECT_EQ(meta->propertyCount(), meta->propertyOffset());
  // The inherited objectName, written as a page would through the channel.
  const QMetaProperty name = meta->property(meta->indexOfProperty("objectName"));
  name.write(&bridge, QStringLiteral("renamed"));
  EXPECT_EQ(bridge.objectName(), QStringLiteral("qvWebConext"));
}

}  // namespace
