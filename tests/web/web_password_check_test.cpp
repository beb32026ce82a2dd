// The pages' password confirmations: the delay after wrong tries in a row,
// the answers (match, wrong, no password, busy while one waits) always
// through the event loop, a right password after wrong ones still waiting
// out its delay; and through the page host, request 900 answered as
// MainType 57 with the page's tag, the typed text never logged.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "support/qt/QtLogCapture.h"
#include "support/qt/QtTestWait.h"
#include "web/WebPageProbe.h"
#include "web/confirm/QVWebPasswordCheck.h"
#include "web/host/qvWebPage.h"

namespace {

TEST(WebPasswordCheck, DelayGrowsAfterTheFreeTriesUpToItsCap) {
  const std::pair<int, int> cases[] = {{0, 0},    {1, 0},    {2, 0},     {3, 1000},  {4, 2000},
                                       {5, 4000}, {7, 16000}, {8, 30000}, {40, 30000}};
  for (const auto& [tries, delay] : cases) EXPECT_EQ(QVWebPasswordCheck::delayAfter(tries), delay) << tries;
  EXPECT_EQ(QVWebPasswordCheck::delayAfter(3, 10), 10);
  EXPECT_EQ(QVWebPasswordCheck::delayAfter(30, 10), 300);
}

// Runs one check and waits for its answer; the code, or -1 when none came.
int checkOnce(QVWebPasswordCheck& check, const QString& typed, const QString& expected, qint64* ms = nullptr) {
  int code = -1;
  QElapsedTimer clock;
  clock.start();
  check.check(typed, expected, [&](int c) { code = c; });
  EXPECT_EQ(code, -1) << "answered inside the call";
  qvtest::waitUntil([&] { return code != -1; }, 10000);
  if (ms) *ms = clock.elapsed();
  return code;
}

TEST(WebPasswordCheck, AnswersAndSlowsDownAfterWrongTries) {
  constexpr int kBase = 40;
  QVWebPasswordCheck check(nullptr, kBase);
  EXPECT_EQ(checkOnce(check, "secret", "secret"), QVWebPasswordCheck::kMatch);
  EXPECT_EQ(checkOnce(check, "", "secret"), QVWebPasswordCheck::kWrong);
  EXPECT_EQ(checkOnce(check, "secreT", "secret"), QVWebPasswordCheck::kWrong);
  EXPECT_EQ(checkOnce(check, "secret-", "secret"), QVWebPasswordCheck::kWrong);
  EXPECT_EQ(check.wrongTries(), 3);
  // The fourth answer waits, right or wrong, and a request meanwhile is busy.
  int code = -1, busy = -1;
  QElapsedTimer clock;
  clock.start();
  check.check("secret", "secret", [&](int c) { code = c; });
  check.check("secret", "secret", [&](int c) { busy = c; });
  ASSERT_TRUE(qvtest::waitUntil([&] { return code != -1; }, 10000));
  EXPECT_EQ(busy, QVWebPasswordCheck::kBusy);
  EXPECT_GE(clock.elapsed(), kBase - 5);
  EXPECT_EQ(code, QVWebPasswordCheck::kMatch);
  // The right one cleared the count: the next answers come without delay again.
  EXPECT_EQ(check.wrongTries(), 0);
  EXPECT_EQ(checkOnce(check, "x", ""), QVWebPasswordCheck::kNoPassword);
}

TEST(WebPasswordCheck, PageHostAnswersRequest900WithTheTag) {
  qvtest::QtLogCapture log;
  DeviceIteminfo device(false);
  device.m_password = QStringLiteral("Dev-Pass-7");
  WebPageProbe host;
  host.requestFromPage(R"({"msgID": 900, "Data": {"Password": "Dev-Pass-7", "Tag": 5}})");
  ASSERT_TRUE(qvtest::waitUntil([&] { return host.count() == 1; }, 10000));
  // No device bound: no password to compare with.
  EXPECT_EQ(host.last(), (QJsonObject{{"MainType", 57}, {"SubType", 0}, {"Data", QJsonObject{{"Code", 2}, {"Tag", 5}}}}));

  host.page->setDev(&device);
  host.requestFromPage(R"({"msgID": 900, "Data": {"Password": "Dev-Pass-7", "Tag": 6}})");
  ASSERT_TRUE(qvtest::waitUntil([&] { return host.count() == 2; }, 10000));
  EXPECT_EQ(host.last().value("Data").toObject(), (QJsonObject{{"Code", 0}, {"Tag", 6}}));
  host.requestFromPage(R"({"msgID": 900, "Data": {"Password": "Wrong-Guess-1", "Tag": 7}})");
  ASSERT_TRUE(qvtest::waitUntil([&] { return host.count() == 3; }, 10000));
  EXPECT_EQ(host.last().value("Data").toObject(), (QJsonObject{{"Code", 1}, {"Tag", 7}}));
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains("Dev-Pass-7")) << line.toStdString();
    EXPECT_FALSE(line.contains("Wrong-Guess-1")) << line.toStdString();
  }
}

}  // namespace
