// The pages' requests for device work: the remote test's record, the
// simple command's numbers and the links that may be opened (tables); and
// against the simulator through the page host: an e-mail test answered as
// MainType 7, a second test replacing the first, a test that cannot start
// answered as failed, a simple command reaching the device, and links.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrl>
#include <memory>

#include "support/qt/QtTestWait.h"
#include "web/requests/QVWebRequestEntry.h"
#include "web/WebSimPage.h"
#include "web/host/qvWebPage.h"

namespace {

TEST(WebRequestEntry, RemoteTestRecord) {
  const auto parse = [](const char* text) { return QJsonDocument::fromJson(text).object(); };
  // The kind comes from "SubType" and the record from "RemoteTestData" inside "Data", not from
  // "Data" itself.
  QVWebRequestEntry::RemoteTest test = QVWebRequestEntry::remoteTest(
      parse(R"({"msgID": 41, "SubType": 301, "Data": {"RemoteTestData": {"SMTP": "mail.example", "Port": 25}}})"));
  EXPECT_EQ(test.kind, 301);
  // Parsed objects are compared, so spacing in the text does not matter.
  EXPECT_EQ(QJsonDocument::fromJson(test.json).object(), parse(R"({"SMTP": "mail.example", "Port": 25})"));
  // With "Data" missing, "Data" a number or the record an array, the kind survives and the record
  // becomes an empty object.
  for (const char* text : {R"({"msgID": 41, "SubType": 303})", R"({"msgID": 41, "SubType": 303, "Data": 5})",
                           R"({"msgID": 41, "SubType": 303, "Data": {"RemoteTestData": [1]}})"}) {
    test = QVWebRequestEntry::remoteTest(parse(text));
    EXPECT_EQ(test.kind, 303) << text;
    EXPECT_EQ(test.json, "{}") << text;
  }
}

TEST(WebRequestEntry, SimpleCommandNumbers) {
  struct Case {
    const char* data;
    bool ok;
    int command, sub;
  };
  // A missing number counts as 0, but one that is present must be a whole, non-negative number
  // that fits. 4294967296 is 2 to the 32nd: cut to 32 bits it would turn into a valid-looking 0,
  // so it has to be refused before any narrowing.
  const Case cases[] = {
      {R"({"ID": 1, "CmdMainType": 890, "CmdSubType": 610})", true, 890, 610},
      {R"({"CmdMainType": 216, "CmdSubType": 824})", true, 216, 824},
      {R"({})", true, 0, 0},
      {R"({"CmdMainType": -1, "CmdSubType": 0})", false, 0, 0},
      {R"({"CmdMainType": 1.5, "CmdSubType": 0})", false, 0, 0},
      {R"({"CmdMainType": "890", "CmdSubType": 0})", false, 0, 0},
      {R"({"CmdMainType": 890, "CmdSubType": 4294967296})", false, 0, 0},
  };
  for (const Case& c : cases) {
    QVWebRequestEntry::SimpleCommand command;
    EXPECT_EQ(QVWebRequestEntry::simpleCommand(QJsonDocument::fromJson(c.data).object(), command), c.ok) << c.data;
    // For a refused request only the return value is checked; the contents of command are left
    // open.
    if (!c.ok) continue;
    EXPECT_EQ(command.command, c.command) << c.data;
    EXPECT_EQ(command.subCommand, c.sub) << c.data;
  }
}

TEST(WebRequestEntry, OnlyWebLinksOpen) {
  struct Case {
    QString text;
    QString opened;  // empty: refused
  };
  const Case cases[] = {
      {"https://example.com/help?a=1", "https://example.com/help?a=1"},
      {"HTTP://Example.com/", "http://example.com/"},
      {QString::fromUtf8("https://例え.jp/ページ"), QString::fromUtf8("https://例え.jp/ページ")},
      {"  https://example.com/x  ", "https://example.com/x"},
      {QStringLiteral("https://example.com/a") + QChar(0) + "file:///etc", "https://example.com/a"},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"smb://server/share", ""},
      {"qrc:/www/res/login.html", ""},
      {"https://", ""},
      {"example.com", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const QUrl url = QVWebRequestEntry::safeLink(c.text);
    // A refused link is an empty QUrl, whose text is the empty string in the table.
    EXPECT_EQ(url.toString(), c.opened) << c.text.toStdString();
  }
}

class WebRequestEntrySim : public WebSimPage {
 protected:
  QList<QJsonObject> remoteAnswers() const { return messages(7); }
};

TEST_F(WebRequestEntrySim, EmailTestAnsweredAndReplacedByTheNext) {
  // The first test is held by the device; the second replaces it.
  ASSERT_EQ(sim->Command("ignore 301").substr(0, 2), "ok");
  // Counts are compared with a starting value, so requests the device saw earlier do not matter.
  const size_t before = received(301);
  fromPage(R"({"msgID": 41, "MainType": 41, "SubType": 301, "Data": {"RemoteTestData": {"SMTP": "smtp.test"}}})");
  // The first request must have reached the device while 301 is still ignored. If the simulator
  // were switched to answering sooner, the first test could be answered as well.
  ASSERT_TRUE(qvtest::waitUntil([&] { return received(301) == before + 1; }, 20000));
  void* first = page->remoteTestSession();
  ASSERT_NE(first, nullptr);

  // The device's answer: RetVal 0, RetMsg "OK".
  ASSERT_EQ(sim->Command("answer 301 0 000000004f4b00").substr(0, 2), "ok");
  // Sent while the first session is still open and unanswered, which is what makes it a
  // replacement.
  fromPage(R"({"msgID": 41, "MainType": 41, "SubType": 301, "Data": {"RemoteTestData": {"SMTP": "smtp.test"}}})");
  ASSERT_NE(page->remoteTestSession(), nullptr);
  ASSERT_TRUE(qvtest::waitUntil([&] { return !remoteAnswers().isEmpty(); }, 20000));
  const QJsonObject answer = remoteAnswers().first();
  EXPECT_EQ(answer.value("SubType").toInt(), 301);
  // In the simulator's answer the first four bytes, all zero, are RetVal; 4f 4b are the letters O
  // and K, and the last zero ends the text.
  EXPECT_EQ(answer.value("Data").toObject(), (QJsonObject{{"RetVal", 0}, {"RetMsg", "OK"}}));
  // Only the second session's answer reached the page.
  EXPECT_EQ(remoteAnswers().size(), 1);
  // The device got both tests, so the single answer is not due to the second request being dropped
  // or the first never being sent.
  EXPECT_EQ(received(301), before + 2);
}

TEST_F(WebRequestEntrySim, TestThatCannotStartIsAnsweredAsFailed) {
  fromPage(R"({"msgID": 41, "MainType": 41, "SubType": 99999, "Data": {}})");
  EXPECT_EQ(page->remoteTestSession(), nullptr);
  // There is no wait here: the failure answer must already be with the page when fromPage returns.
  ASSERT_EQ(remoteAnswers().size(), 1);
  EXPECT_EQ(remoteAnswers().first(), (QJsonObject{{"MainType", 7}, {"SubType", 99999}, {"Data", QJsonObject{{"Code", 1}}}}));

  // Not logged in: nothing is started and nothing answered.
  device->m_connStatus = 0;
  fromPage(R"({"msgID": 41, "MainType": 41, "SubType": 303, "Data": {}})");
  EXPECT_EQ(page->remoteTestSession(), nullptr);
  // Still the one answer from the first half. That half has to run first, because the connection
  // state is not set back.
  EXPECT_EQ(remoteAnswers().size(), 1);
}

TEST_F(WebRequestEntrySim, SimpleCommandReachesTheDevice) {
  const size_t before = received(890);
  fromPage(R"({"msgID": 125, "MainType": 125, "Data": {"ID": 0, "CmdMainType": 890, "CmdSubType": 610}})");
  EXPECT_TRUE(qvtest::waitUntil([&] { return received(890) > before; }, 20000));
  // Numbers out of range leave nothing.
  const size_t after = received(890);
  fromPage(R"({"msgID": 125, "MainType": 125, "Data": {"CmdMainType": -890, "CmdSubType": 610}})");
  // The absence of a command cannot be waited for, so a valid one follows the refused one. Once it
  // has arrived, the count must have grown by exactly one.
  fromPage(R"({"msgID": 125, "MainType": 125, "Data": {"CmdMainType": 890, "CmdSubType": 610}})");
  EXPECT_TRUE(qvtest::waitUntil([&] { return received(890) > after; }, 20000));
  EXPECT_EQ(received(890), after + 1);
}

TEST_F(WebRequestEntrySim, LinksOfThePages) {
  QList<QUrl> opened;
  // The opener stands in for the real one, so the test records the links and starts no browser.
  // Returning true reports the link as opened.
  page->setLinkOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  fromPage(R"({"msgID": 3, "Url": "https://example.com/manual"})");
  fromPage(R"({"msgID": 3, "Url": "file:///etc/passwd"})");
  // Only the first of the two requests may reach the opener; the file link is stopped before it.
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first(), QUrl("https://example.com/manual"));
}

}  // namespace
