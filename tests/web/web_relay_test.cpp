// The relay between the device web pages and the device worker, without a
// device: the message builder's MainType and "Data" rules, the parameter
// message's checked reading, the page's handling of the worker's replies
// (read, write, simple command, upgrade status, remote test), the face
// messages, the status reports' gate on the login answer, and the
// asynchronous answers' ticket (late answers and other pages' answers).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <atomic>
#include <memory>
#include <thread>

#include "core/device/DeviceIteminfo.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "support/qt/QtLogCapture.h"
#include "support/qt/QtTestWait.h"
#include "web/RecordingWebView.h"
#include "web/WebPageProbe.h"
#include "web/face/QVWebFaceMessages.h"
#include "web/host/qvWebConext.h"
#include "web/host/qvWebPage.h"
#include "web/relay/QVWebAsyncReplies.h"
#include "web/relay/QVWebParamMessage.h"
#include "web/relay/QVWebReplies.h"

namespace {

QJsonObject parsed(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

using Page = WebPageProbe;

TEST(WebRelay, BuilderMainTypesAndData) {
  const QJsonObject value{{"k", 1}};
  struct Case {
    quint32 subType, mainType, page;
    bool sent;
    QJsonObject expected;
  };
  const Case cases[] = {
      {101, 0, 9, true, {{"MainType", 0}, {"SubType", 101},
                         {"Data", QJsonObject{{"LoginRsp", value}, {"EncodePWD", "EncodePassword"}}}}},
      {104, 0, 9, true, {{"MainType", 0}, {"SubType", 104}}},  // other SubTypes of 0: no "Data"
      {190, 3, 9, true, {{"MainType", 3}, {"SubType", 190}, {"Data", value}}},
      {0, 5, 508, true, {{"MainType", 5}, {"SubType", 0}, {"Data", QJsonObject{{"ParamData", value}, {"Page", 508}}}}},
      {1, 5, 4000000000u, true,
       {{"MainType", 5}, {"SubType", 1}, {"Data", QJsonObject{{"ParamData", value}, {"Page", 4000000000.0}}}}},
      {38, 6, 9, true, {{"MainType", 6}, {"SubType", 38}, {"Data", value}}},
      {122, 7, 9, true, {{"MainType", 7}, {"SubType", 122}, {"Data", value}}},
      {3, 54, 9, true, {{"MainType", 54}, {"SubType", 3}, {"Data", value}}},
      {140, 55, 9, true, {{"MainType", 55}, {"SubType", 140}, {"Data", value}}},
      {2, 56, 9, true, {{"MainType", 56}, {"SubType", 2}, {"Data", value}}},
  };
  for (const Case& c : cases) {
    QJsonObject out;
    EXPECT_EQ(QVWebReplies::build(c.subType, c.mainType, value, c.page, out), c.sent) << c.mainType;
    EXPECT_EQ(out, c.expected) << c.mainType << "/" << c.subType;
  }
  // Not built here: 4 and the directly built 17, 18, 19, and unknown numbers.
  for (quint32 mainType : {1u, 2u, 4u, 8u, 17u, 18u, 19u, 53u, 57u, 0xFFFFFFFFu}) {
    QJsonObject out;
    EXPECT_FALSE(QVWebReplies::build(0, mainType, value, 0, out)) << mainType;
    EXPECT_TRUE(out.isEmpty());
  }
  EXPECT_EQ(QVWebReplies::error(0, 161121),
            (QJsonObject{{"MainType", 5}, {"SubType", 0}, {"Data", QJsonObject{{"ParamData", "err"}, {"Page", 161121}}}}));

  // The page sends one line of compact JSON, and nothing for MainType 4.
  Page p;
  p.page->sendMsgToWeb(4, 4, value, 0);
  EXPECT_EQ(p.count(), 0);
  p.page->sendMsgToWeb(0, 5, value, 508);
  ASSERT_EQ(p.count(), 1);
  const QString line = p.sent.last();
  EXPECT_TRUE(line.endsWith('\n'));
  EXPECT_EQ(line.count('\n'), 1);
  EXPECT_EQ(p.last().value("Data").toObject().value("Page").toInt(), 508);
}

TEST(WebRelay, ParameterMessageReading) {
  using Kind = QVWebParamMessage::Kind;
  struct Case {
    const char* text;
    Kind kind;
    quint32 page;
    int subType;
  };
  const Case cases[] = {
      {R"({"message": 508, "type": 0, "data": "", "optType": 0})", Kind::Read, 508, 0},
      {R"({"message": 429, "type": 2000, "data": "{\"a\":1}", "optType": 1})", Kind::Write, 429, 1},
      {R"({"message": 508, "data": "", "optType": 2})", Kind::Other, 508, 0},
      {R"({"message": 4294967295, "optType": 0})", Kind::Read, 4294967295u, 0},
      {"not json", Kind::Dropped, 0, 0},
      {"[1, 2]", Kind::Dropped, 0, 0},
      // Checked members: each of these is answered "err".
      {R"({"message": "508", "optType": 0})", Kind::Invalid, 0, 0},
      {R"({"message": -1, "optType": 0})", Kind::Invalid, 0, 0},
      {R"({"message": 508.5, "optType": 0})", Kind::Invalid, 0, 0},
      {R"({"message": 4294967296, "optType": 0})", Kind::Invalid, 0, 0},
      {R"({"message": null, "optType": 0})", Kind::Invalid, 0, 0},
      {R"({"optType": 0})", Kind::Invalid, 0, 0},
      {R"({"message": 508, "optType": "1"})", Kind::Invalid, 508, 0},
      {R"({"message": 508, "optType": -1})", Kind::Invalid, 508, 0},
      {R"({"message": 508, "optType": true})", Kind::Invalid, 508, 0},
      {R"({"message": 508, "optType": [0]})", Kind::Invalid, 508, 0},
      {R"({"message": 508, "optType": 1, "data": {"a": 1}})", Kind::Invalid, 508, 1},
      {R"({"message": 508, "optType": 1, "data": 5})", Kind::Invalid, 508, 1},
      {R"({"message": 508, "optType": 1})", Kind::Invalid, 508, 1},
  };
  for (const Case& c : cases) {
    const QVWebParamMessage m = QVWebParamMessage::parse(QString::fromUtf8(c.text));
    EXPECT_EQ(m.kind, c.kind) << c.text;
    EXPECT_EQ(m.page, c.page) << c.text;
    EXPECT_EQ(m.subType, c.subType) << c.text;
    EXPECT_EQ(m.text, QString::fromUtf8(c.text));
  }
  EXPECT_EQ(QVWebParamMessage::parse(QString::fromUtf8(cases[1].text)).data, "{\"a\":1}");
}

TEST(WebRelay, ParameterMessagesWithoutALoggedInDeviceAreDropped) {
  Page p;
  DeviceIteminfo device(false);
  p.page->setDev(&device);  // no SDK object, not online
  qvtest::QtLogCapture log;
  for (const char* text : {R"({"message": 508, "type": 0, "data": "", "optType": 0})",
                           R"({"message": "508", "optType": 0})", R"({"message": 508, "optType": 1, "data": "pw-77"})",
                           "garbage"})
    p.paramFromPage(QString::fromUtf8(text));
  EXPECT_EQ(p.count(), 0);
  // What a write carries is never written to the log.
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains("pw-77")) << line.toStdString();
}

TEST(WebRelay, WorkerRepliesToThePage) {
  Page p;
  // Read: the parsed reply of any JSON kind, text that is no JSON as a string, a failure as "err".
  p.reply(EVT_PARAM_QUERY_RESULT, 508, 0, R"({"Brightness": 50, "Name": "x"})");
  EXPECT_EQ(p.last(), (QJsonObject{{"MainType", 5}, {"SubType", 0},
                                   {"Data", QJsonObject{{"ParamData", QJsonObject{{"Brightness", 50}, {"Name", "x"}}},
                                                        {"Page", 508}}}}));
  p.reply(EVT_PARAM_QUERY_RESULT, 516, 0, "[1, 2]");
  EXPECT_EQ(p.last().value("Data").toObject().value("ParamData").toArray().size(), 2);
  p.reply(EVT_PARAM_QUERY_RESULT, 516, 0, "17");
  EXPECT_EQ(p.last().value("Data").toObject().value("ParamData").toInt(), 17);
  p.reply(EVT_PARAM_QUERY_RESULT, 516, 0, "not {json");
  EXPECT_EQ(p.last().value("Data").toObject().value("ParamData").toString(), "not {json");
  p.reply(EVT_PARAM_QUERY_RESULT, 516, -18, R"({"a": 1})");
  EXPECT_EQ(p.last(), QVWebReplies::error(0, 516));
  // Write: "result" 1 for success, 0 for any failure.
  for (const auto& [result, expected] : {std::pair<int, int>{0, 1}, {-1, 0}, {-18, 0}, {5, 0}}) {
    p.reply(EVT_PARAM_SET_RESULT, 429, result, nullptr);
    EXPECT_EQ(p.last(), (QJsonObject{{"MainType", 5}, {"SubType", 1},
                                     {"Data", QJsonObject{{"ParamData", QJsonObject{{"result", expected}}},
                                                          {"Page", 429}}}}))
        << result;
  }
  const int count = p.count();
  // Simple commands: only the provisioning transfer is answered.
  p.reply(EVT_SIMPLE_CMD_RESULT, 611, 0, nullptr);
  p.reply(EVT_SIMPLE_CMD_RESULT, 610, -1, nullptr);
  EXPECT_EQ(p.count(), count);
  p.reply(EVT_SIMPLE_CMD_RESULT, 824, 0, nullptr);
  EXPECT_EQ(p.last(), (QJsonObject{{"MainType", 7}, {"SubType", 122}, {"Data", QJsonObject{{"Code", 0}}}}));
  p.reply(EVT_SIMPLE_CMD_RESULT, 824, -1, nullptr);
  EXPECT_EQ(p.last().value("Data").toObject().value("Code").toInt(), 3);
  // Upgrade status: an object gets "Code" 0; anything else is dropped.
  p.reply(EVT_UPGRADE_STATUS, 0, 0, R"({"status": "percent", "percent": 40, "Code": 9})");
  EXPECT_EQ(p.last(), (QJsonObject{{"MainType", 6}, {"SubType", 38},
                                   {"Data", QJsonObject{{"status", "percent"}, {"percent", 40}, {"Code", 0}}}}));
  const int afterUpgrade = p.count();
  p.reply(EVT_UPGRADE_STATUS, 0, 0, "[1]");
  p.reply(EVT_UPGRADE_STATUS, 0, 0, "percent");
  p.reply(EVT_UPGRADE_STATUS, 0, 0, nullptr);
  EXPECT_EQ(p.count(), afterUpgrade);
  // Remote tests: by test kind; text that is no JSON is dropped.
  p.reply(EVT_REMOTE_TEST_RESULT, 43, 0, R"({"Result": "ok"})");
  EXPECT_EQ(p.last(), (QJsonObject{{"MainType", 7}, {"SubType", 43}, {"Data", QJsonObject{{"Result", "ok"}}}}));
  p.reply(EVT_REMOTE_TEST_RESULT, 43, 0, "{broken");
  // Other events (the preview session's status 1003 among them) are ignored.
  p.reply(1003, 0, 0, R"({"a": 1})");
  EXPECT_EQ(p.count(), afterUpgrade + 1);
}

TEST(WebRelay, FaceMessages) {
  QByteArray text;
  ASSERT_TRUE(QVWebFaceMessages::deviceMessage(
      parsed(R"({"msgID": 136, "Data": {"msgType": "AI_getGroupConfig", "data": {"TypeFlags": 1}, "extra": 5}})"),
      text));
  EXPECT_EQ(parsed(QString::fromUtf8(text)),
            (QJsonObject{{"msgType", "AI_getGroupConfig"}, {"data", QJsonObject{{"TypeFlags", 1}}}}));
  EXPECT_FALSE(text.contains('\n'));
  ASSERT_TRUE(QVWebFaceMessages::deviceMessage(parsed(R"({"Data": {"msgType": 7, "data": {}}})"), text));
  EXPECT_EQ(parsed(QString::fromUtf8(text)).value("msgType"), QJsonValue(""));
  for (const char* request : {R"({"Data": {"msgType": "x", "data": [1]}})", R"({"Data": {"msgType": "x"}})",
                              R"({"Data": "x"})", R"({"msgID": 136})"})
    EXPECT_FALSE(QVWebFaceMessages::deviceMessage(parsed(request), text)) << request;

  const auto link = [](const char* status) {
    return QVWebFaceMessages::linkState(parsed(status)).value("Data").toObject().value("ConStatus");
  };
  EXPECT_EQ(link(R"({"status": "success"})"), QJsonValue(true));
  EXPECT_EQ(link(R"({"status": "failed"})"), QJsonValue(false));
  EXPECT_EQ(link(R"({"status": 1})"), QJsonValue(false));
  EXPECT_EQ(link("{}"), QJsonValue(false));
  EXPECT_EQ(QVWebFaceMessages::linkState(QJsonObject()).value("MainType").toInt(), 17);

  QJsonObject reply;
  ASSERT_TRUE(QVWebFaceMessages::reply(R"({"msgType": "AI_addGroup", "data": {"result": "success"}})", reply));
  EXPECT_EQ(reply.value("MainType").toInt(), 18);
  EXPECT_EQ(reply.value("SubType").toInt(-1), 0);
  EXPECT_EQ(reply.value("Data").toObject().value("msgType").toString(), "AI_addGroup");
  EXPECT_FALSE(QVWebFaceMessages::reply("{not json", reply));

  // Through the page: a bound device's link state and replies, in order.
  Page p;
  DeviceIteminfo device(false);
  p.page->setDev(&device);
  emit device.faceLinkStatus(parsed(R"({"status": "success"})"));
  EXPECT_EQ(p.last(), (QJsonObject{{"MainType", 17}, {"SubType", 0}, {"Data", QJsonObject{{"ConStatus", true}}}}));
  for (const char* text : {R"({"n": 1})", "{bad", R"({"n": 2})"}) {
    QDevDataEvent event(EVT_FACE_OP_DATA, text, nullptr);
    emit device.faceWebParam(&event);
  }
  ASSERT_EQ(p.count(), 3);
  EXPECT_EQ(p.at(1).value("Data").toObject().value("n").toInt(), 1);
  EXPECT_EQ(p.last().value("Data").toObject().value("n").toInt(), 2);
  // A request without a face channel goes nowhere and answers nothing.
  p.view->dispatch()->getMsgFromWeb(parsed(R"({"msgID": 136, "Data": {"msgType": "x", "data": {}}})"));
  EXPECT_EQ(p.count(), 3);

  // A page that reports ready learns the channel's last known state after its start message.
  Page q;
  device.m_faceLinkStatus = parsed(R"({"status": "failed"})");
  q.page->setDev(&device);
  q.page->startPage(0, QStringLiteral("NORMAL"), QStringLiteral("ENU"));
  q.requestFromPage(R"({"msgID": 0})");
  ASSERT_EQ(q.count(), 1);
  EXPECT_EQ(q.last(), (QJsonObject{{"MainType", 17}, {"SubType", 0}, {"Data", QJsonObject{{"ConStatus", false}}}}));
}

TEST(WebRelay, StatusReportsWaitForTheLoginAnswer) {
  Page p;
  DeviceIteminfo device(false);
  p.page->setDev(&device);
  std::vector<uint8_t> allStatus(2220, 0);
  emit device.AlarmRptSgl(610, allStatus.data(), quint32(allStatus.size()));
  emit device.AlarmRptSgl(190, allStatus.data(), 36);
  EXPECT_EQ(p.count(), 0) << "not web-logged-in yet";
}

TEST(WebRelay, AsynchronousAnswersReachOnlyTheirLivePage) {
  auto a = std::make_unique<Page>();
  Page b;
  a->page->installAsyncReplyHandler();
  b.page->installAsyncReplyHandler();
  void* ticketA = a->page->asyncReplyUser();
  ASSERT_NE(ticketA, nullptr);
  ASSERT_NE(ticketA, b.page->asyncReplyUser());
  EXPECT_NE(ticketA, static_cast<void*>(a->page.get())) << "the callback never carries the page's address";

  // From an SDK thread: each answer becomes one MainType 19 message of its page only.
  const QByteArray first = R"({"Log": [1, 2]})";
  const QByteArray second = R"({"Log": [3]})";
  std::thread sdk([&] {
    QVWebAsyncReplies::ansy_json_callback(first.constData(), uint32_t(first.size()), ticketA);
    QVWebAsyncReplies::ansy_json_callback(second.constData(), uint32_t(second.size()), ticketA);
    QVWebAsyncReplies::ansy_json_callback("", 0, ticketA);               // no text: nothing sent
    QVWebAsyncReplies::ansy_json_callback("{x", 2, ticketA);             // no JSON: nothing sent
    QVWebAsyncReplies::ansy_json_callback(first.constData(), 5, nullptr);  // no user value
  });
  sdk.join();
  ASSERT_TRUE(qvtest::waitUntil([&] { return a->count() >= 2; }));
  QCoreApplication::processEvents();
  ASSERT_EQ(a->count(), 2);
  EXPECT_EQ(a->at(0),
            (QJsonObject{{"MainType", 19}, {"SubType", 0}, {"Data", QJsonObject{{"Log", QJsonArray{1, 2}}}}}));
  EXPECT_EQ(a->last().value("Data").toObject().value("Log").toArray(), QJsonArray{3});
  EXPECT_EQ(b.count(), 0);

  // A page without the handler installed takes nothing.
  Page c;
  QVWebAsyncReplies::ansy_json_callback(first.constData(), uint32_t(first.size()), c.page->asyncReplyUser());
  QCoreApplication::processEvents();
  EXPECT_EQ(c.count(), 0);

  // After the page is gone its ticket is dead: a late answer is dropped,
  // and never reaches a page made after it.
  const auto ticket = reinterpret_cast<std::uintptr_t>(ticketA);
  a.reset();
  EXPECT_FALSE(QVWebAsyncReplies::alive(ticket));
  Page d;
  d.page->installAsyncReplyHandler();
  EXPECT_NE(d.page->asyncReplyUser(), ticketA);
  std::thread late([&] { QVWebAsyncReplies::ansy_json_callback(first.constData(), uint32_t(first.size()), ticketA); });
  late.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(b.count(), 0);
  EXPECT_EQ(d.count(), 0);
}

TEST(WebRelay, AnswersRacingThePagesEndNeverReachAFreedPage) {
  // Answers keep coming from an SDK thread while pages are made and
  // destroyed; the sanitizers of the CI build would see a use after free.
  std::atomic<void*> ticket{nullptr};
  std::atomic<bool> stop{false};
  int delivered = 0;
  std::thread sdk([&] {
    const char text[] = R"({"a": 1})";
    while (!stop.load()) {
      QVWebAsyncReplies::ansy_json_callback(text, sizeof text - 1, ticket.load());
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < 20; ++i) {
    auto p = std::make_unique<Page>();
    p->page->installAsyncReplyHandler();
    ticket = p->page->asyncReplyUser();
    qvtest::waitUntil([&] { return p->count() > 0; });
    for (const QString& text : p->sent) EXPECT_EQ(parsed(text).value("Data").toObject().value("a").toInt(), 1);
    delivered += p->count();
    p.reset();  // answers posted and not yet delivered go with it
  }
  stop = true;
  sdk.join();
  QCoreApplication::processEvents();
  EXPECT_GE(delivered, 20);
}

}  // namespace
