// Firmware upgrades through the wrapper against the simulator: a device
// upgrade reaches "upgrade ok" after the sending and flashing percentages
// and the device finds the file good; a camera upgrade names the listed
// channels in the request and reports each camera's record by channel;
// requests the session refuses start nothing.
#include <gtest/gtest.h>

#include <atomic>

#include "sdk/net/upgrade/UpgradeTestUtil.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/sessions/upgrade.h"

using namespace qvnet;

using namespace sessiontest;

namespace {

// Atomic because OnProgress may count on another thread while the test reads it. It outlives the
// fixtures, so SetUp clears it for each test.
std::atomic<int> g_sessionArguments{0};

// Progress texts into a TextLog; counts calls that name a session.
void OnProgress(const char* json, void* session, void* user) {
  if (session != nullptr) ++g_sessionArguments;
  TextLog::On(json, user);
}

class Upgrade : public SessionSimTest {
 protected:
  void SetUp() override {
    StartSim();
    ASSERT_TRUE(dir.ok());
    firmware = dir.file("firmware.bin");
    ASSERT_TRUE(upgradetest::WriteBytes(firmware, upgradetest::MakeFirmware({9000, 4096, 130}).bytes));
    g_sessionArguments = 0;
  }

  // The channel list is one text with numbers parted by spaces, such as "1 40", or the word "all".
  // The empty default suits a device upgrade; a "quorvane ipc" request that leaves it empty is
  // refused with -14.
  std::string Request(const std::string& fileType, const std::string& channel = "") {
    Json::Value request;
    request["file name"] = firmware;
    request["file type"] = fileType;
    request["channel"] = channel;
    request["sleep time"] = 0;
    return qvwrapper::WriteJsonText(request);
  }

  qvtest::TempDir dir;
  std::string firmware;
};

}  // namespace

TEST_F(Upgrade, DeviceUpgradeReachesUpgradeOkWithItsProgressTexts) {
  TextLog& log = NewLog();
  void* session = qv_start_upgrade(&device, Request("normal").c_str(), &OnProgress, &log);
  ASSERT_NE(session, nullptr);
  // Waits for the last text before stopping, since a stop any earlier could cut off the sequence
  // that is checked below.
  ASSERT_GE(log.WaitForStatus("upgrade ok", kWaitMs), 0);
  EXPECT_EQ(qv_stop_upgrade(session), 0);
  EXPECT_EQ(device.session_count(), 0u);
  EXPECT_TRUE(log.AllParsed());
  EXPECT_EQ(g_sessionArguments.load(), 0);

  // Sending percentages rising to 100, the flash, its percentages, the end.
  const std::vector<Json::Value> texts = log.Texts();
  // Both loops share this index: the first takes the leading "percent" texts and halts at the
  // first other status, and the second goes on from there. That parts the sending percentages from
  // the flashing ones, which carry the same status.
  size_t i = 0;
  int last = 0;
  for (; i < texts.size() && texts[i]["status"].asString() == "percent"; ++i) {
    // Strictly greater, with last starting at 0, so a repeated percentage or a first text of 0
    // percent fails.
    EXPECT_GT(texts[i]["percent"].asInt(), last);
    last = texts[i]["percent"].asInt();
  }
  // Fails too when no sending percentage came at all, because last is then still 0.
  EXPECT_EQ(last, 100);
  std::vector<std::string> rest;
  for (; i < texts.size(); ++i)
    rest.push_back(texts[i]["status"].asString() +
                   (texts[i].isMember("percent") ? " " + std::to_string(texts[i]["percent"].asInt()) : ""));
  EXPECT_EQ(rest, (std::vector<std::string>{"write flash progress", "percent 25", "percent 50", "percent 75",
                                            "percent 100", "upgrade ok"}));
  const std::vector<devsim::UpgradeRecord> seen = sim->Upgrades();
  ASSERT_EQ(seen.size(), 1u);
  // A device upgrade arrives as message type 5139, a camera upgrade as 5140 (see the next test).
  EXPECT_EQ(seen[0].msgType, 5139);
  EXPECT_TRUE(seen[0].fileOk);
  EXPECT_TRUE(seen[0].accepted);
}

TEST_F(Upgrade, CameraUpgradeNamesTheListedChannelsAndReportsEachCamera) {
  TextLog& log = NewLog();
  void* session = qv_start_upgrade(&device, Request("quorvane ipc", "1 40").c_str(), &OnProgress, &log);
  ASSERT_NE(session, nullptr);
  // Two records per camera: half way, then finished.
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] {
        size_t records = 0;
        // Each comparison adds 0 or 1. The status "ipc upgrade error" marks every camera record
        // here, those of an upgrade that goes well included, so it must not be read as a failure.
        for (const Json::Value& t : log.Texts()) records += t["status"].asString() == "ipc upgrade error";
        return records == 4;
      },
      kWaitMs));
  EXPECT_EQ(qv_stop_upgrade(session), 0);
  std::vector<int> channels;
  for (const Json::Value& t : log.Texts())
    if (t["status"].asString() == "ipc upgrade error") channels.push_back(t["channel"].asInt());
  // The records come in rounds, not camera by camera: channels 1 and 40 half way, then 1 and 40
  // finished.
  EXPECT_EQ(channels, (std::vector<int>{1, 40, 1, 40}));
  const std::vector<devsim::UpgradeRecord> seen = sim->Upgrades();
  // One request serves both cameras; the channel mask tells them apart.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].msgType, 5140);
  EXPECT_EQ(seen[0].channelMask[0], 1u << 1);
  // Channel 40 lies in the second mask word: 40 / 32 = 1 and 40 % 32 = 8.
  EXPECT_EQ(seen[0].channelMask[1], 1u << 8);
  EXPECT_TRUE(seen[0].fileOk);
}

TEST_F(Upgrade, RefusedRequestsStartNothing) {
  struct Case {
    std::string json;
    int result;
  };
  Json::Value noFile;
  noFile["file type"] = "normal";
  // The codes expected: -3 for text that is not JSON or a channel list that cannot be read, -1 for
  // a missing file name or an unknown file type, -14 for these camera types with "all" or no
  // channels. 288 is one past 287, the last channel that nine 32-bit mask words can hold.
  const Case cases[] = {
      {"{", -3},
      {qvwrapper::WriteJsonText(noFile), -1},
      {Request("firmware"), -1},
      {Request("demsa ipc", "all"), -14},
      {Request("quorvane ipc", ""), -14},
      {Request("quorvane ipc", "1 x"), -3},
      {Request("demsa ipc", "288"), -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Each case runs twice: on the class itself, whose start returns the exact code, and then
    // through the C function, which shows a refusal only as a null session.
    upgrade session(&device, "test", device.connection_state().handle());
    TextLog& log = NewLog();
    EXPECT_EQ(session.start(c.json.c_str(), &OnProgress, &log), c.result);
    EXPECT_EQ(qv_start_upgrade(&device, c.json.c_str(), &OnProgress, &log), nullptr);
    EXPECT_EQ(log.Count(), 0u);
  }
  EXPECT_EQ(qv_start_upgrade(nullptr, Request("normal").c_str(), &OnProgress, nullptr), nullptr);
  EXPECT_EQ(qv_stop_upgrade(nullptr), -5);
  EXPECT_EQ(device.session_count(), 0u);
  // Checked before the accepted upgrade below, which adds a record of its own.
  EXPECT_TRUE(sim->Upgrades().empty());
  // "all" means nothing to a device upgrade: it goes ahead.
  TextLog& log = NewLog();
  void* session = qv_start_upgrade(&device, Request("normal", "all").c_str(), &OnProgress, &log);
  ASSERT_NE(session, nullptr);
  ASSERT_GE(log.WaitForStatus("upgrade ok", kWaitMs), 0);
  EXPECT_EQ(qv_stop_upgrade(session), 0);
}
