/*
 * Tests the network log from opening the file to writing it from several threads. QVNetInitLog
 * takes a record with path, switches and folder, and QVNetWriteLog appends stamped lines that the
 * tests read back from disk. They read while the log is still open, so a line must have reached
 * the file when the write returns. Line shaping is tested apart from the file, through
 * QVNetFormatLogLine with a fixed time. The log state is process-wide, so the fixture resets it
 * around each of its tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "sdk/net/QVNetLog.h"

using namespace qvnet;

using qvnettest::MakeLogParam;
using qvnettest::ReadFile;
using qvnettest::SplitLines;
using qvnettest::TempDir;

namespace {

// Splits a log line into its "[YYYY-MM-DD hh:mm:ss] " stamp, read into
// *stamp, and the rest; false when the line does not start with such a stamp.
bool ParseStamp(const std::string& line, std::tm* stamp, std::string* rest) {
  // A 'd' stands for one digit, and the other characters must match as they are.
  static const char kShape[] = "[dddd-dd-dd dd:dd:dd] ";
  // The terminating NUL is left out, which gives 22.
  constexpr size_t kLength = sizeof kShape - 1;
  // Rejecting short lines first keeps the indexing below inside the string.
  if (line.size() < kLength) return false;
  for (size_t i = 0; i < kLength; ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    if (kShape[i] == 'd' ? !digit : line[i] != kShape[i]) return false;
  }
  // The positions read here were found to be digits above, so stoi has a number to convert.
  // Position 0 is the bracket, so the year starts at 1 and the month at 6.
  auto number = [&](size_t at, size_t digits) { return std::stoi(line.substr(at, digits)); };
  // std::tm counts years from 1900 and months from 0, so 2024-03 is stored as 124 and 2.
  stamp->tm_year = number(1, 4) - 1900;
  stamp->tm_mon = number(6, 2) - 1;
  stamp->tm_mday = number(9, 2);
  stamp->tm_hour = number(12, 2);
  stamp->tm_min = number(15, 2);
  stamp->tm_sec = number(18, 2);
  *rest = line.substr(kLength);
  return true;
}

constexpr size_t kPrefixLength = 22;  // "[YYYY-MM-DD hh:mm:ss] "

class QVNetLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvnettest::ResetNetGlobals();
    ASSERT_TRUE(dir_.ok());
    // Only names the file; it does not exist until a test or the log creates it.
    path_ = dir_.file("QVNetLog.txt");
  }
  void TearDown() override { qvnettest::ResetNetGlobals(); }

  // Opens the log with the P2P switch on, as the device SDK wrapper does.
  void OpenLog() {
    const std::string folder = dir_.file("");
    const QVNetLogParam param = MakeLogParam(path_, {QVNetLogP2PStatus}, folder.c_str());
    QVNetInitLog(&param);
    ASSERT_TRUE(QVNetLogFileOpen());
  }

  TempDir dir_;
  std::string path_;
};

// Takes calendar values and converts them to the offsets of std::tm. The weekday, day of the year
// and daylight saving fields stay 0, and the line prefix shows none of them.
std::tm MakeTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST_F(QVNetLogTest, AllSwitchesOffOpensNoFileEvenWithAPath) {
  const QVNetLogParam param = MakeLogParam(path_, {}, "/var/log/qv");
  QVNetInitLog(&param);
  EXPECT_FALSE(QVNetLogFileOpen());
  EXPECT_FALSE(std::filesystem::exists(path_));
  // A write without an open file must neither fail nor create the file.
  QVNetWriteLog("nothing %d\n", 1);
  EXPECT_FALSE(std::filesystem::exists(path_));
  // The folder is still stored: only the file depends on the switches.
  EXPECT_EQ(QVNetLogDirectory(), "/var/log/qv");
}

TEST_F(QVNetLogTest, SwitchesAreTakenInRecordOrder) {
  const QVNetLogParam param = MakeLogParam(path_, {QVNetLogNetErr, QVNetLogFrameData, QVNetLogP2PStatus});
  QVNetInitLog(&param);
  ASSERT_TRUE(QVNetLogFileOpen());
  EXPECT_TRUE(gEnableNetErr);
  EXPECT_TRUE(gEnableFrameData);
  EXPECT_TRUE(gEnableP2PStatus);
  // The list holds addresses, so the loop reads the switches themselves. Together with the three
  // above this shows that no record index lands on the wrong switch.
  for (auto* off : {&gEnableBroadcastStatus, &gEnableConnStatus, &gEnableLoginStatus, &gEnableMsgStatus,
                    &gEnablePreviewStatus, &gEnableRecordPlayStatus, &gEnableDualtalkStatus,
                    &gEnableDownloadRecordStatus, &gEnableRemoteUpgradeStatus, &gEnableRemoteParamImportStatus}) {
    EXPECT_FALSE(*off);
  }
  EXPECT_TRUE(QVNetLogEnabled(gEnableFrameData));
  EXPECT_FALSE(QVNetLogEnabled(gEnablePreviewStatus));
}

TEST_F(QVNetLogTest, SecondInitWhileOpenChangesNothing) {
  OpenLog();
  const std::string firstDir = QVNetLogDirectory();
  const std::string otherPath = dir_.file("other.txt");
  // Path, switches and folder all differ from the first record, so a partly applied second call
  // would be noticed.
  const QVNetLogParam second = MakeLogParam(otherPath, {QVNetLogNetErr, QVNetLogMsgStatus}, "/elsewhere");
  QVNetInitLog(&second);

  EXPECT_TRUE(gEnableP2PStatus);
  EXPECT_FALSE(gEnableNetErr);
  EXPECT_FALSE(gEnableMsgStatus);
  EXPECT_EQ(QVNetLogDirectory(), firstDir);
  EXPECT_FALSE(std::filesystem::exists(otherPath));
  QVNetWriteLog("still here\n");
  EXPECT_NE(ReadFile(path_).find("still here\n"), std::string::npos);
}

TEST_F(QVNetLogTest, NullParamAndUnopenablePathLeaveLoggingOff) {
  QVNetInitLog(nullptr);
  EXPECT_FALSE(QVNetLogFileOpen());
  const QVNetLogParam param = MakeLogParam(dir_.file("no/such/folder/log.txt"), {QVNetLogConnStatus});
  QVNetInitLog(&param);
  EXPECT_FALSE(QVNetLogFileOpen());
  // The record asked for this switch, but without an open file it does not count as enabled.
  EXPECT_FALSE(QVNetLogEnabled(gEnableConnStatus));
  QVNetWriteLog("dropped\n");  // must not crash
}

TEST_F(QVNetLogTest, PathFieldWithoutTerminatorIsReadOnlyWithinItsField) {
  // The path starts empty because MakeLogParam leaves room for a NUL, which this test must not
  // have. The field is filled by hand below.
  QVNetLogParam param = MakeLogParam("", {QVNetLogNetErr});
  const std::string base = dir_.file("");
  // A short base keeps the directory part well inside the 256-byte field. With a base of 30
  // characters the file name becomes 226 times 'x'.
  ASSERT_LT(base.size(), 100u);
  // 256 path bytes and no NUL; the switch byte right after them is 1.
  const std::string fullField = base + std::string(sizeof param.logPath - base.size(), 'x');
  std::memcpy(param.logPath, fullField.data(), sizeof param.logPath);
  QVNetInitLog(&param);
  EXPECT_TRUE(QVNetLogFileOpen());
  // Reading past the field would add the switch byte 1 to the name, and the file would then exist
  // under another path.
  EXPECT_TRUE(std::filesystem::exists(fullField));
}

TEST_F(QVNetLogTest, ReleaseClosesTheFileAndAllowsANewInit) {
  OpenLog();
  QVNetRelease();
  EXPECT_FALSE(QVNetLogFileOpen());
  const std::string second = dir_.file("second.txt");
  const QVNetLogParam param = MakeLogParam(second, {QVNetLogConnStatus});
  QVNetInitLog(&param);
  EXPECT_TRUE(QVNetLogFileOpen());
  EXPECT_TRUE(std::filesystem::exists(second));
}

TEST_F(QVNetLogTest, FileIsAppendedNotTruncated) {
  {
    // The inner block closes this stream, so the earlier line is on disk before the log opens the
    // same file.
    std::ofstream out(path_);
    out << "earlier line\n";
  }
  OpenLog();
  QVNetWriteLog("later line\n");
  const std::string text = ReadFile(path_);
  // rfind with position 0 matches only at the start, so this checks that the earlier line still
  // comes first.
  EXPECT_EQ(text.rfind("earlier line\n", 0), 0u);
  EXPECT_NE(text.find("later line\n"), std::string::npos);
}

// Line-shaping rules, with an injected time so the prefix is known.
struct LineCase {
  const char* label;
  std::string message;
  std::string expectedBody;  // the line after the 22-byte prefix
};

// The limits follow from a 22-byte prefix and at most 1023 bytes per line. 22 + 1000 = 1022 leaves
// one byte for the newline. 22 + 1001 = 1023 leaves none, so the last character gives way to it.
// Longer messages are first cut to that size and then treated the same way.
std::vector<LineCase> LineCases() {
  return {
      {"adds a missing newline", "hello", "hello\n"},
      {"keeps an existing newline", "hello\n", "hello\n"},
      {"empty message", "", "\n"},
      {"1000 chars fill 1022 bytes and get a newline", std::string(1000, 'a'), std::string(1000, 'a') + "\n"},
      {"1001 chars fill exactly 1023: last char becomes the newline", std::string(1001, 'b'),
       std::string(1000, 'b') + "\n"},
      {"1000 chars plus newline fill exactly 1023", std::string(1000, 'c') + "\n", std::string(1000, 'c') + "\n"},
      {"2000 chars are cut to one 1023-byte line", std::string(2000, 'd'), std::string(1000, 'd') + "\n"},
  };
}

TEST(QVNetLogFormat, LineRules) {
  const std::tm when = MakeTime(2024, 3, 5, 7, 8, 9);
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.label);
    char line[kQVNetLogLineSize];
    const size_t length = QVNetFormatLogLine(line, when, "%s", c.message.c_str());
    const std::string text(line, length);
    // The returned length leaves out the NUL and must agree with strlen, so the buffer is
    // terminated right after the newline.
    EXPECT_EQ(length, std::strlen(line));
    EXPECT_LE(length, 1023u);
    EXPECT_EQ(text.substr(0, kPrefixLength), "[2024-03-05 07:08:09] ");
    EXPECT_EQ(text.substr(kPrefixLength), c.expectedBody);
  }
}

// The year 999 shows the padding to four digits, and midnight on 2 January shows it for the
// two-digit fields.
TEST(QVNetLogFormat, PrefixFieldsAreZeroPadded) {
  struct {
    std::tm when;
    const char* prefix;
  } cases[] = {
      {MakeTime(2025, 12, 31, 23, 59, 58), "[2025-12-31 23:59:58] "},
      {MakeTime(999, 1, 2, 0, 0, 0), "[0999-01-02 00:00:00] "},
  };
  for (const auto& c : cases) {
    char line[kQVNetLogLineSize];
    QVNetFormatLogLine(line, c.when, "x=%d", 5);
    EXPECT_EQ(std::string(line), std::string(c.prefix) + "x=5\n");
  }
}

TEST_F(QVNetLogTest, LongMessageBecomesOneLineOf1023BytesInTheFile) {
  OpenLog();
  const std::string message(2000, 'm');
  QVNetWriteLog("%s", message.c_str());
  const std::string text = ReadFile(path_);
  // 22 prefix bytes, 1000 message characters and the newline make 1023; the other 1000 characters
  // are dropped and not carried over to a second line.
  ASSERT_EQ(text.size(), 1023u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  EXPECT_EQ(text.substr(kPrefixLength), std::string(1000, 'm') + "\n");
}

TEST_F(QVNetLogTest, WrittenPrefixIsTheCurrentLocalTime) {
  OpenLog();
  // The stamp has whole seconds, as time() does, so the written time must lie between the two
  // readings, both ends included.
  const std::time_t before = std::time(nullptr);
  QVNetWriteLog("stamped %s\n", "line");
  const std::time_t after = std::time(nullptr);
  const std::string text = ReadFile(path_);

  std::tm parsed{};
  std::string rest;
  // The file holds this one line, so its whole text can be parsed as a line.
  ASSERT_TRUE(ParseStamp(text, &parsed, &rest)) << text;
  EXPECT_EQ(rest, "stamped line\n");
  // -1 lets mktime work out whether daylight saving applies. The 0 left by the parser would shift
  // the result by an hour in summer.
  parsed.tm_isdst = -1;
  const std::time_t stamped = std::mktime(&parsed);  // interprets as local time
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, after);
}

TEST_F(QVNetLogTest, StatusLineFormat) {
  OpenLog();
  QVNetLogStatusLine("10.1.2.3", 9000, 1, QVNetMsgConnectStart);
  // A null address is written as empty text, and 65535 is the largest port number. The status goes
  // in as a number and comes out as its constant's name.
  QVNetLogStatusLine(nullptr, 65535, 0, QVNetMsgLoginPasswordError);
  const std::vector<std::string> lines = SplitLines(ReadFile(path_));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(kPrefixLength), "dev(10.1.2.3,9000) autoreconnect=1 QVNetMsgConnectStart\n");
  EXPECT_EQ(lines[1].substr(kPrefixLength), "dev(,65535) autoreconnect=0 QVNetMsgLoginPasswordError\n");
}

TEST_F(QVNetLogTest, SecretsAppearOnlyAsPlaceholders) {
  OpenLog();
  const char* password = "S3cret-pass";
  // The bytes not listed are 0, so the key is passed with its length and not as text.
  const unsigned char key[16] = {0x11, 0x22, 0x33};
  QVNetWriteLog("dev(%s,%u) name=%s psd=%s key=%s\n", "10.0.0.9", 80u, "admin", QVNetLogSecret(password),
                QVNetLogSecret(key, sizeof key));
  const std::string text = ReadFile(path_);
  EXPECT_EQ(text.find(password), std::string::npos);
  EXPECT_NE(text.find("psd=****** key=******"), std::string::npos) << text;

  // Whether a secret was given stays visible; its length does not.
  EXPECT_STREQ(QVNetLogSecret("a"), QVNetLogSecret("a much longer password"));
  EXPECT_STRNE(QVNetLogSecret(""), QVNetLogSecret("x"));
  EXPECT_STREQ(QVNetLogSecret(static_cast<const char*>(nullptr)), QVNetLogSecret(""));
  // A length of 0 counts as no secret, even with a valid pointer, and gives the same text as a
  // null or empty string.
  EXPECT_STREQ(QVNetLogSecret(key, 0), QVNetLogSecret(""));
}

// Lines written from several threads at once stay whole: no interleaving.
TEST_F(QVNetLogTest, ConcurrentWritersKeepLinesWhole) {
  OpenLog();
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t] {
      // Each writer has its own letter, 'a' for writer 0 up to 'd' for writer 3, so a line mixed
      // from two writers would not match.
      const std::string body(300, static_cast<char>('a' + t));
      // The message carries no newline, so the log adds it. The fixed width of %04d keeps all
      // lines the same length.
      for (int i = 0; i < kLinesEach; ++i) QVNetWriteLog("t%d %04d %s", t, i, body.c_str());
    });
  }
  for (std::thread& w : writers) w.join();

  const std::vector<std::string> lines = SplitLines(ReadFile(path_));
  // 4 writers with 200 lines each give 800; a lost, split or merged line changes the count.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesEach));
  for (const std::string& line : lines) {
    std::tm stamp{};
    std::string rest;
    ASSERT_TRUE(ParseStamp(line, &stamp, &rest)) << line;
    // "t<writer> <4 digits> " and 300 times the writer's letter.
    ASSERT_EQ(rest.size(), 8u + 300u + 1u) << line;
    // The size check above makes these indexes valid. The range check on writer comes before its
    // use in building the expected letter.
    const int writer = rest[1] - '0';
    ASSERT_TRUE(rest[0] == 't' && writer >= 0 && writer < kThreads && rest[2] == ' ' && rest[7] == ' ') << line;
    EXPECT_TRUE(std::all_of(rest.begin() + 3, rest.begin() + 7, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        << line;
    EXPECT_EQ(rest.substr(8), std::string(300, static_cast<char>('a' + writer)) + "\n") << line;
  }
}

}  // namespace
