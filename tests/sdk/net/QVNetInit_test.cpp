/*
 * Tests the process-wide calls of the network SDK: start-up and release, the stored texts and
 * server data, the last error taken from errno, and log switches read from a settings file. Values
 * go in through the setters and are read back through the matching getters. This state is global,
 * so the fixture resets it before and after each test. Log and settings files live in a temporary
 * directory of the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "sdk/net/QVNetLogIni.h"

using namespace qvnet;

using qvnettest::MakeLogParam;
using qvnettest::ReadFile;
using qvnettest::TempDir;

namespace {

class QVNetInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvnettest::ResetNetGlobals();
    ASSERT_TRUE(dir_.ok());
  }
  void TearDown() override { qvnettest::ResetNetGlobals(); }

  // Replaces net.ini on each call. The temporary stream closes at the end of its statement, so the
  // text is complete before the path is returned.
  std::string WriteIni(const std::string& text) {
    const std::string path = dir_.file("net.ini");
    std::ofstream(path) << text;
    return path;
  }

  TempDir dir_;
};

TEST_F(QVNetInitTest, InitClearsStoredSettingsAndReturnsOne) {
  QVNetInitZQ2PPath("/opt/p2p/helper");
  uint8_t info[520];
  // Adding 1 makes the first byte nonzero. The cast wraps, so byte 254 is 255 and byte 255 is 0,
  // but nearly all bytes differ from the cleared state checked below.
  for (size_t i = 0; i < sizeof info; ++i) info[i] = static_cast<uint8_t>(i + 1);
  QVNetInitP2PServerInfo(info);
  QVNetStoreLogDirectory("/var/log/qv");

  EXPECT_EQ(QVNetInit(), 1);
  EXPECT_EQ(QVNetZQ2PPath(), "");
  EXPECT_EQ(QVNetLogDirectory(), "");
  const auto stored = QVNetP2PServerInfo();
  for (uint8_t b : stored) ASSERT_EQ(b, 0);
  // No settings file is configured, so logging stays off.
  EXPECT_FALSE(QVNetLogFileOpen());
  EXPECT_FALSE(gEnableNetErr);
}

TEST_F(QVNetInitTest, StoredTextsAreCutTo259Characters) {
  // 259 characters are the longest text kept whole; 400 are cut to the first 259.
  struct {
    std::string given;
    std::string stored;
  } cases[] = {
      {"/usr/lib/qv/p2p", "/usr/lib/qv/p2p"},
      {std::string(259, 'p'), std::string(259, 'p')},
      {std::string(400, 'q'), std::string(259, 'q')},
      {"", ""},
  };
  for (const auto& c : cases) {
    QVNetInitZQ2PPath(c.given.c_str());
    EXPECT_EQ(QVNetZQ2PPath(), c.stored);
    QVNetStoreLogDirectory(c.given.c_str());
    EXPECT_EQ(QVNetLogDirectory(), c.stored);
  }
  QVNetInitZQ2PPath(nullptr);
  EXPECT_EQ(QVNetZQ2PPath(), "");
}

TEST_F(QVNetInitTest, LogDirectoryFromInitLogIsCut) {
  const std::string longDir(300, 'd');
  // An empty path and no switches mean that no file is opened, yet the folder is still stored.
  const QVNetLogParam param = MakeLogParam("", {}, longDir.c_str());
  QVNetInitLog(&param);
  EXPECT_EQ(QVNetLogDirectory(), std::string(259, 'd'));
}

TEST_F(QVNetInitTest, P2PServerInfoKeeps520Bytes) {
  uint8_t info[600];
  // The source is longer than the 520 bytes kept. Neighbouring values differ by 7 modulo 256, so a
  // copy shifted by a byte would not match.
  for (size_t i = 0; i < sizeof info; ++i) info[i] = static_cast<uint8_t>(i * 7);
  QVNetInitP2PServerInfo(info);
  const auto stored = QVNetP2PServerInfo();
  ASSERT_EQ(stored.size(), 520u);
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), info));
}

TEST_F(QVNetInitTest, EncryptionFlagIsStored) {
  // The flag starts out false because SetUp resets it.
  EXPECT_FALSE(QVNetScrambleRequested());
  QVNetSetEncription(1);
  EXPECT_TRUE(QVNetScrambleRequested());
  QVNetSetEncription(0);
  EXPECT_FALSE(QVNetScrambleRequested());
  // The argument is a number, and 255 turns the flag on just as 1 does.
  QVNetSetEncription(255);
  EXPECT_TRUE(QVNetScrambleRequested());
}

TEST_F(QVNetInitTest, GetLastErrorReportsOnlySdkErrors) {
  // 0xE1010001 has bits 31, 30, 29, 24 and 16 set, and the single-bit rows try each of these
  // alone. A value with at least one of them comes back whole, low bits included; ordinary errno
  // values have none and give 0.
  struct {
    uint32_t errnoValue;
    uint32_t expected;
  } cases[] = {
      {0, 0},
      {EINTR, 0},
      {ETIMEDOUT, 0},
      {ECONNRESET, 0},
      {0x0000FFFFu, 0},           // no SDK bit among bits 0-15
      {0xE1010001u, 0xE1010001u}, // talk busy
      {0x00010000u, 0x00010000u}, // each SDK bit on its own counts
      {0x01000000u, 0x01000000u},
      {0x20000000u, 0x20000000u},
      {0x40000000u, 0x40000000u},
      {0x80000000u, 0x80000000u},
      {0x02000000u, 0},           // bit 25 is not an SDK bit
  };
  for (const auto& c : cases) {
    // Set right before the call, since library calls in between may change errno. The cast keeps
    // the bit pattern of values above 0x7FFFFFFF.
    errno = static_cast<int>(c.errnoValue);
    EXPECT_EQ(QVNetGetLastError(), c.expected) << std::hex << c.errnoValue;
  }
}

TEST_F(QVNetInitTest, GetLastErrorIsPerThread) {
  errno = static_cast<int>(0xE1010001u);
  // Starts at 1, so the 0 checked below must come from the other thread.
  uint32_t seenByOtherThread = 1;
  std::thread([&] {
    errno = 0;
    seenByOtherThread = QVNetGetLastError();
  }).join();
  EXPECT_EQ(seenByOtherThread, 0u);
  // errno belongs to the thread, so the 0 set by the other thread leaves this thread's value in
  // place.
  EXPECT_EQ(QVNetGetLastError(), 0xE1010001u);
}

TEST_F(QVNetInitTest, FixedAnswers) {
  EXPECT_EQ(QVNetCheckP2POnlineStatus(), -1);
  EXPECT_EQ(QVNetHttpReqDevStart(), nullptr);
  // The no-effect calls leave the stored state alone.
  QVNetInitZQ2PPath("/keep");
  QVNetP2PEnterBackgroundDestroy();
  QVNetHttpReqDev();
  QVNetHttpReqDevStop();
  EXPECT_EQ(QVNetZQ2PPath(), "/keep");
}

// The hook is a plain function without a user argument, so its runs are counted in a global.
int gHookRuns = 0;
void CountingHook() {
  ++gHookRuns;
  // The line reaches the file only if the log is still open when the hook runs, which is how the
  // test proves the order.
  QVNetWriteLog("broker stopped\n");
}

TEST_F(QVNetInitTest, ReleaseStopsTheBrokerBeforeClosingTheLog) {
  const std::string path = dir_.file("log.txt");
  const QVNetLogParam param = MakeLogParam(path, {QVNetLogP2PStatus});
  QVNetInitLog(&param);
  // The counter is global, so it is cleared to hold on a repeated run of the test.
  gHookRuns = 0;
  QVNetSetP2PBrokerReleaseHook(&CountingHook);
  QVNetRelease();
  EXPECT_EQ(gHookRuns, 1);
  EXPECT_FALSE(QVNetLogFileOpen());
  EXPECT_NE(ReadFile(path).find("] broker stopped\n"), std::string::npos);
  // Without a broker, release only closes the log.
  QVNetSetP2PBrokerReleaseHook(nullptr);
  QVNetRelease();
  EXPECT_EQ(gHookRuns, 1);
}

TEST_F(QVNetInitTest, IniSettings) {
  const std::string logPath = dir_.file("from-ini.txt");
  // The applied column is the return value: a file that parses counts as applied even if it has no
  // matching section. The log file opens only with both a path and a switch that is on. In the
  // last row the valid switch before the broken line has no effect either. Switches are accepted
  // as true, 1 and yes.
  struct {
    const char* label;
    std::string ini;
    bool applied;
    bool fileOpen;
    bool netErr;
    bool p2p;
  } cases[] = {
      {"switches and path", "[QVNetLogConig]\nlog_path=" + logPath + "\ngEnableNetErr=true\ngEnableP2PStatus=1\n",
       true, true, true, true},
      {"switch on, no path", "[QVNetLogConig]\ngEnableP2PStatus=yes\n", true, false, false, true},
      {"path, all switches off", "[QVNetLogConig]\nlog_path=" + logPath + "\ngEnableNetErr=false\n", true, false,
       false, false},
      {"other section only", "[Other]\nlog_path=" + logPath + "\ngEnableNetErr=true\n", true, false, false, false},
      {"syntax error: nothing read", "[QVNetLogConig]\ngEnableNetErr=true\nthis line is broken\n", false, false,
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Closes the log that the row before may have opened; a settings file is ignored while a log
    // is open.
    qvnettest::ResetNetGlobals();
    // Removes the file of an earlier row, so that the existence check speaks for this row alone.
    std::filesystem::remove(logPath);
    EXPECT_EQ(QVNetLoadLogSettings(WriteIni(c.ini).c_str()), c.applied);
    EXPECT_EQ(QVNetLogFileOpen(), c.fileOpen);
    EXPECT_EQ(std::filesystem::exists(logPath), c.fileOpen);
    EXPECT_EQ(gEnableNetErr != 0, c.netErr);
    EXPECT_EQ(gEnableP2PStatus != 0, c.p2p);
  }
}

TEST_F(QVNetInitTest, MissingOrEmptyIniPathReadsNothing) {
  EXPECT_FALSE(QVNetLoadLogSettings(dir_.file("absent.ini").c_str()));
  EXPECT_FALSE(QVNetLoadLogSettings(""));
  EXPECT_FALSE(QVNetLoadLogSettings(nullptr));
  EXPECT_FALSE(QVNetLogFileOpen());
}

TEST_F(QVNetInitTest, IniIsIgnoredWhileALogIsOpen) {
  const std::string first = dir_.file("first.txt");
  const QVNetLogParam param = MakeLogParam(first, {QVNetLogConnStatus});
  QVNetInitLog(&param);
  // Names another path and another switch than the open log, so applying any part of it would show
  // in the checks below.
  const std::string ini = WriteIni("[QVNetLogConig]\nlog_path=" + dir_.file("second.txt") + "\ngEnableNetErr=1\n");
  EXPECT_FALSE(QVNetLoadLogSettings(ini.c_str()));
  EXPECT_FALSE(gEnableNetErr);
  EXPECT_TRUE(gEnableConnStatus);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("second.txt")));
}

}  // namespace
