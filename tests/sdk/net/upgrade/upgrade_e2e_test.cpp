// Firmware upgrades against the simulator: each way of offering the file
// end to end with its progress sequence and the device's check of the file,
// parts chosen by the device, refusals and final answers, files refused
// before any socket opens, and stops during the transfer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UpgradeTestUtil.h"
#include "sdk/net/conn/ConnTestUtil.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/upgrade/DevRemoteUpgrade.h"
#include "sdk/net/upgrade/FirmwareFile.h"

using namespace qvnet;

using namespace conntest;
using namespace upgradetest;
using Clock = std::chrono::steady_clock;
using Event = UpgradeRecorder::Event;

namespace {

constexpr uint32_t kWaitMs = 20000;

// Owns an upgrade handle and stops it on destruction. The tests declare it after the recorder, so
// it is destroyed first and the recorder outlives the upgrade that calls it. A test may also stop
// early through address(); the handle is then null and the destructor's stop gets a null handle.
class UpgradeGuard {
 public:
  explicit UpgradeGuard(QVNetUpgradeHandle handle) : m_handle(handle) {}
  ~UpgradeGuard() { QVNetStopRemoteUpgrade(&m_handle); }
  UpgradeGuard(const UpgradeGuard&) = delete;
  UpgradeGuard& operator=(const UpgradeGuard&) = delete;
  QVNetUpgradeHandle get() const { return m_handle; }
  QVNetUpgradeHandle* address() { return &m_handle; }
  // Asks the upgrade's task rather than the recorder, because the last status differs by mode and
  // result. A null handle, left by a refused start, gives false at once instead of being
  // dereferenced.
  bool WaitEnded() const {
    return m_handle != nullptr &&
           WaitUntil([this] { return DevRemoteUpgradeFromHandle(m_handle)->TaskEnded(); }, kWaitMs);
  }

 private:
  QVNetUpgradeHandle m_handle;
};

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The sending progress that comes first: percentages rising to 100. Returns
// the index of the first event after it.
size_t CheckSendingProgress(const std::vector<Event>& events) {
  size_t i = 0;
  uintptr_t last = 0;
  // Stops at the first other code, so the flash percentages that modes 3 and 6 report under the
  // same code after 764 are not mixed in.
  for (; i < events.size() && events[i].code == QVNetMsgRemoteUpgradePercent; ++i) {
    // Strictly greater, starting from 0: a repeated percentage fails, and so does a report of 0.
    EXPECT_GT(events[i].value, last) << "at " << i;
    last = events[i].value;
  }
  EXPECT_GE(i, 1u);
  EXPECT_EQ(last, 100u);
  return i;
}

// Holds a simulator with a logged-in connection and a directory for the firmware files. Members
// are destroyed in reverse order, so the device goes before the directory and the time scale,
// which must be declared ahead of it.
class UpgradeSession : public ::testing::Test {
 protected:
  void LogIn(const std::string& profile = "srp", const std::string& extra = "") {
    ASSERT_TRUE(device.Start(profile, extra));
    // Borrowed from device, which keeps ownership; fetched again after each Start so that it
    // points to the current server.
    sim = device.sim.get();
  }

  // Only the name reaches the device, not the directory: the mode test expects the simulator to
  // report exactly the default name given here.
  std::string WriteFirmware(const std::vector<uint8_t>& bytes, const std::string& name = "device-fw.bin") {
    const std::string path = dir.file(name);
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
  }

  std::unique_ptr<UpgradeGuard> Start(uint32_t mode, const std::string& path, UpgradeRecorder& recorder,
                                      uint32_t pauseMs = 0, uint32_t mask0 = 0, uint32_t mask1 = 0) {
    QVNetRemoteUpgradeParam p{};
    p.path = path.c_str();
    p.statusCallback = &UpgradeRecorder::OnStatus;
    p.user = &recorder;
    p.mode = mode;
    // The mask is split over two fields: channelMask0 is word 0 and channelMask[0] is word 1. Bit
    // 8 of mask1 is therefore channel 32 + 8 = 40.
    p.channelMask0 = mask0;
    p.channelMask[0] = mask1;
    p.pauseMs = pauseMs;
    // The handle is wrapped even when the start was refused: the failure is noted below, and
    // WaitEnded() then returns false for the caller's ASSERT.
    auto guard = std::make_unique<UpgradeGuard>(QVNetStartRemoteUpgradeEx(device.Conn(), &p));
    EXPECT_NE(guard->get(), nullptr);
    return guard;
  }

  TimeScale scale{20};
  qvnettest::TempDir dir;
  LoggedInSim device;
  devsim::DevSimServer* sim = nullptr;
};

}  // namespace

// The modes share the rising send percentages and differ in what follows: modes 3 and 6 report
// flash progress, 4 and 5 report records per channel, and 7 goes straight to the final code. The
// bytes the device received differ too, parts alone or the whole file.
TEST_F(UpgradeSession, EachModeReachesItsEndWithItsProgressAndTheDeviceFindsTheFileGood) {
  struct Case {
    uint32_t mode;
    const char* profile;
    uint16_t msgType;
  };
  const Case cases[] = {
      {3, "srp", 5139}, {6, "legacy", 729}, {4, "srp", 5140}, {5, "legacy", 5140}, {7, "srp", 730}, {7, "legacy", 730},
  };
  // Sizes around the 4096-byte block: 9000 is two blocks and 808 bytes, 4096 is exactly one block,
  // and 130 is less than one.
  const FirmwareFile fw = MakeFirmware({9000, 4096, 130});
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " " + c.profile);
    // Logs in anew for each case, as the profile changes and the check below expects exactly one
    // upgrade on the simulator.
    LogIn(c.profile);
    UpgradeRecorder recorder;
    // Modes 4 and 5 name channels 1 and 40 (bit 1 of word 0, bit 8 of word 1).
    auto upgrade = Start(c.mode, WriteFirmware(fw.bytes), recorder, 0, 1u << 1, 1u << 8);
    ASSERT_TRUE(upgrade->WaitEnded());
    const std::vector<Event> events = recorder.Events();
    const size_t next = CheckSendingProgress(events);
    std::vector<uint32_t> rest;
    for (size_t i = next; i < events.size(); ++i) rest.push_back(events[i].code);

    const std::vector<devsim::UpgradeRecord> seen = sim->Upgrades();
    ASSERT_EQ(seen.size(), 1u);
    const devsim::UpgradeRecord& r = seen[0];
    EXPECT_EQ(r.msgType, c.msgType);
    EXPECT_EQ(r.fileName, "device-fw.bin");
    EXPECT_TRUE(r.fileChecked);
    EXPECT_TRUE(r.fileOk);
    EXPECT_TRUE(r.accepted);
    if (c.mode == 3 || c.mode == 6) {
      // Then the flash progress the device reports, and the end.
      EXPECT_EQ(rest, (std::vector<uint32_t>{764, 394, 394, 394, 394, 391}));
      // events[next] is the 764, so the four flash values start one further on: with two sending
      // reports, next is 2 and they sit at 3 to 6.
      const std::vector<uintptr_t> flash = {events[next + 1].value, events[next + 2].value, events[next + 3].value,
                                            events[next + 4].value};
      EXPECT_EQ(flash, (std::vector<uintptr_t>{25, 50, 75, 100}));
      EXPECT_TRUE(r.checksumOk);
      EXPECT_TRUE(r.dataEndSeen);
      EXPECT_EQ(r.data, Concat(fw.parts));  // every part, in table order, nothing else
    } else if (c.mode == 4 || c.mode == 5) {
      // Then one record per channel and step; the finished ones end it.
      ASSERT_EQ(rest, (std::vector<uint32_t>{764, 402, 402, 402, 402}));
      EXPECT_EQ(events[next + 1].channel, 1u);
      EXPECT_EQ(events[next + 2].channel, 40u);
      // The sum is 0 only if neither channel is finished in the first round.
      EXPECT_EQ(events[next + 1].finished + events[next + 2].finished, 0);
      EXPECT_EQ(events[next + 3].channel, 1u);
      EXPECT_EQ(events[next + 4].channel, 40u);
      // Both must be finished in the second round: 1 & 0 would give 0.
      EXPECT_EQ(events[next + 3].finished & events[next + 4].finished, 1);
      EXPECT_TRUE(r.checksumOk);
      EXPECT_FALSE(r.dataEndSeen);
      EXPECT_EQ(r.channelMask[0], 1u << 1);
      EXPECT_EQ(r.channelMask[1], 1u << 8);
      // Modes 4 and 5 send the file as it is, head and table included, unlike the parts alone of
      // modes 3 and 6.
      EXPECT_EQ(r.data, fw.bytes);
    } else {
      // No 764 in this mode: the final code follows the last sending percentage directly.
      EXPECT_EQ(rest, (std::vector<uint32_t>{391}));
      EXPECT_EQ(r.data, fw.bytes);
    }
  }
}

// Checks that both the data sent and the base of the percentages follow the device's choice of
// parts. Part 1 is made large so that a percentage taken of the whole file would show.
TEST_F(UpgradeSession, DeviceWantingSomePartsGetsExactlyThoseAndPercentagesFollowWhatItWants) {
  LogIn("srp", "[upgrade]\nwant_parts = 0,2\n");
  // Parts 0 and 2 make 40 blocks; part 1, not wanted, is larger than both.
  const FirmwareFile fw = MakeFirmware({20 * 4096, 200000, 20 * 4096});
  UpgradeRecorder recorder;
  // Taken before the start, so the measured time covers the whole transfer; the check is a lower
  // bound only, 40 * 20 = 800 ms, and a slow machine cannot fail it.
  const auto started = Clock::now();
  auto upgrade = Start(3, WriteFirmware(fw.bytes), recorder, 20);
  ASSERT_TRUE(upgrade->WaitEnded());
  const auto elapsed = Clock::now() - started;
  EXPECT_GE(elapsed, std::chrono::milliseconds(40 * 20));  // the pause after each block

  const std::vector<Event> events = recorder.Events();
  const size_t next = CheckSendingProgress(events);
  // Also makes sure that events is not empty before back() is used.
  ASSERT_LT(next, events.size());
  EXPECT_EQ(events.back().code, QVNetMsgRemoteUpgradeOK);
  // Reports come at most every 300 ms and each block takes at least 20 ms,
  // so the last one before the end is at block 25 or later: against the
  // 160 KiB wanted that is above half, against the whole file it could not be.
  uintptr_t highest = 0;
  // Leaves out the closing 100, which would pass by itself; i + 1 < next also holds up when next
  // is 0, where next - 1 would wrap. Block 25 of 40 is 62 percent of the wanted bytes, while all
  // 40 blocks are only about 45 percent of the whole file's 363840 part bytes.
  for (size_t i = 0; i + 1 < next; ++i) highest = std::max(highest, events[i].value);
  EXPECT_GE(highest, 50u);

  const std::vector<devsim::UpgradeRecord> seen = sim->Upgrades();
  ASSERT_EQ(seen.size(), 1u);
  // One bit per wanted part: bits 0 and 2 give 1 + 4 = 5.
  EXPECT_EQ(seen[0].wantedParts, 0x5u);
  std::vector<uint8_t> wanted = fw.parts[0];
  wanted.insert(wanted.end(), fw.parts[2].begin(), fw.parts[2].end());
  EXPECT_EQ(seen[0].data, wanted);
  EXPECT_TRUE(seen[0].checksumOk);
  EXPECT_FALSE(seen[0].fileChecked);  // the device never saw part 1
  EXPECT_TRUE(seen[0].accepted);
}

// A refusal must yield its one code and nothing else, with no percentage before it, and must leave
// no upgrade on record at the simulator.
TEST_F(UpgradeSession, RefusalsOfTheRequestReportTheirCodes) {
  struct Case {
    uint32_t mode;
    uint16_t ack;
    uint32_t code;
  };
  // Numbers depend on the mode: the same version is 63 in answer to mode 6 but 3 in answer to mode
  // 7. The value 99 stands for an answer without a code of its own and ends as closed.
  const Case cases[] = {
      {3, 60, QVNetMsgRemoteUpgrading},
      {3, 61, QVNetMsgRemoteUpgradeVerError},
      {6, 63, QVNetMsgRemoteUpgradeVerSame},
      {3, 64, QVNetMsgRemoteUpgradeLanguageError},
      {3, 67, QVNetMsgRemoteInUserInterface},
      {3, 1, QVNetMsgRemoteUpgradeClosed},
      {5, 61, QVNetMsgRemoteUpgradeVerError},
      // A refused raw-stream request is read as the final answer.
      {7, 2, QVNetMsgRemoteUpgradeInvalidFile},
      {7, 3, QVNetMsgRemoteUpgradeVerSame},
      {7, 60, QVNetMsgRemoteUpgrading},
      {7, 67, QVNetMsgRemoteInUserInterface},
      {7, 1, QVNetMsgRemoteUpgradeClosed},
      {7, 99, QVNetMsgRemoteUpgradeClosed},
  };
  LogIn();
  const std::string path = WriteFirmware(MakeFirmware({5000}).bytes);
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " ack " + std::to_string(c.ack));
    const uint16_t msgType = c.mode == 3 ? 5139 : c.mode == 6 ? 729 : c.mode == 7 ? 730 : 5140;
    // Has to be set before the start, since the request goes out as soon as the upgrade runs. The
    // message type must match the mode, or the refusal would not meet the request.
    ASSERT_EQ(sim->Command("refuse " + std::to_string(msgType) + " " + std::to_string(c.ack)), "ok");
    UpgradeRecorder recorder;
    // The mask of 1 names channel 0, which gives the mode 5 case a channel to upgrade.
    auto upgrade = Start(c.mode, path, recorder, 0, 1);
    ASSERT_TRUE(upgrade->WaitEnded());
    EXPECT_EQ(recorder.Codes(), (std::vector<uint32_t>{c.code}));
  }
  EXPECT_TRUE(sim->Upgrades().empty());
}

// The transfer itself succeeds and the device then answers 2, so the upgrade must end with the
// invalid-file code although all bytes arrived.
TEST_F(UpgradeSession, RawStreamFinalAnswerDecidesTheResult) {
  LogIn("srp", "[upgrade]\nanswer = 2\n");
  const FirmwareFile fw = MakeFirmware({3000, 3000});
  UpgradeRecorder recorder;
  auto upgrade = Start(7, WriteFirmware(fw.bytes), recorder);
  ASSERT_TRUE(upgrade->WaitEnded());
  // A single percentage is expected: the file is only 276 + 2 * 92 + 6000 = 6460 bytes, sent well
  // within the 300 ms between reports.
  EXPECT_EQ(recorder.Codes(), (std::vector<uint32_t>{394, 393}));
  ASSERT_EQ(sim->Upgrades().size(), 1u);
  EXPECT_EQ(sim->Upgrades()[0].data, fw.bytes);
}

TEST_F(UpgradeSession, MalformedFilesAreRefusedBeforeAnySocketOpens) {
  struct Case {
    const char* what;
    uint32_t mode;
    std::function<void(std::vector<uint8_t>&)> spoil;
    uint32_t code;
  };
  // Start of part 0's table entry, right after the head; the field offsets are added to it.
  const size_t entry0 = kFirmwareHeadBytes;
  const Case cases[] = {
      {"short head", 3, [](std::vector<uint8_t>& f) { f.resize(200); }, QVNetMsgRemoteUpgradeInvalidFile},
      {"too many parts", 6, [](std::vector<uint8_t>& f) { PutU32(f, kFirmwarePartCountOffset, 40); },
       QVNetMsgRemoteUpgradeInvalidFile},
      {"table outside the file", 3, [](std::vector<uint8_t>& f) { PutU32(f, kFirmwarePartCountOffset, 30); },
       QVNetMsgRemoteUpgradeInvalidFile},
      {"part outside the file", 3,
       [&](std::vector<uint8_t>& f) {
         // 1048576 bytes is far more than the whole file holds. The checksum is made right again
         // afterwards, so that it cannot be the cause of the refusal.
         PutU32(f, entry0 + kFirmwarePartLengthOffset, 1u << 20);
         StoreChecksum(f);
       },
       QVNetMsgRemoteUpgradeInvalidFile},
      {"part number beyond the mask", 3,
       [&](std::vector<uint8_t>& f) {
         // The number must be one a part mask can name. Here too the checksum is renewed after the
         // change, leaving the number as the only thing wrong.
         PutU32(f, entry0 + kFirmwarePartNumberOffset, 40);
         StoreChecksum(f);
       },
       QVNetMsgRemoteUpgradeInvalidFile},
      {"checksum mismatch", 6, [](std::vector<uint8_t>& f) { f[f.size() / 2] ^= 0x10; },
       QVNetMsgRemoteUpgradeInvalidFile},
  };
  LogIn();
  // The main link's entry must be in the log before its number is looked up, or mainLink would
  // stay 0 and the last check would compare against the wrong link.
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.kind == devsim::LinkKind::Main; }, kWaitMs));
  uint32_t mainLink = 0;
  for (const devsim::LogEntry& e : sim->Log().Snapshot())
    if (e.kind == devsim::LinkKind::Main) mainLink = e.link;
  // Marks the end of the login traffic; the check at the end looks only at entries from here on.
  const size_t logFrom = sim->Log().Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a good file of 276 + 2 * 92 + 4000 + 800 = 5260 bytes. The flipped bit
    // of the checksum case is in byte 2630, inside part 0 (bytes 460 to 4459), so head and table
    // stay intact.
    std::vector<uint8_t> file = MakeFirmware({4000, 800}).bytes;
    c.spoil(file);
    UpgradeRecorder recorder;
    auto upgrade = Start(c.mode, WriteFirmware(file), recorder);
    ASSERT_TRUE(upgrade->WaitEnded());
    EXPECT_EQ(recorder.Codes(), (std::vector<uint32_t>{c.code}));
  }
  {
    SCOPED_TRACE("missing file");
    UpgradeRecorder recorder;
    // A file that cannot be opened has its own code, distinct from that of a file with bad
    // contents.
    auto upgrade = Start(7, dir.file("no-such-file.bin"), recorder);
    ASSERT_TRUE(upgrade->WaitEnded());
    EXPECT_EQ(recorder.Codes(), (std::vector<uint32_t>{QVNetMsgRemoteUpgradeReadFileFail}));
  }
  // Nothing reached the device but the main connection's own traffic.
  for (const devsim::LogEntry& e : sim->Log().Since(logFrom)) EXPECT_EQ(e.link, mainLink) << e.head.MsgType;
  EXPECT_TRUE(sim->Upgrades().empty());
}

// The start still returns a handle here, and the lack of a login is reported through the callback.
// This test also covers QVNetStartRemoteUpgrade with its legacy parameter struct; the others use
// the Ex form.
TEST_F(UpgradeSession, ConnectionNotLoggedInReportsClosed) {
  StatusRecorder status;
  // Port 1 on loopback: nothing listens, so the connection never logs in.
  QVNetConnectionParam p = DirectParam("127.0.0.1", 1, "admin", "secret1", status, false);
  ConnGuard idle(QVNetConnectionStartEx(&p));
  ASSERT_NE(idle.get(), nullptr);
  UpgradeRecorder recorder;
  QVNetRemoteUpgradeParamLegacy legacy{};
  const std::string path = WriteFirmware(MakeFirmware({100}).bytes);
  legacy.path = path.c_str();
  legacy.statusCallback = &UpgradeRecorder::OnStatus;
  legacy.user = &recorder;
  legacy.mode = 7;
  // Declared after idle, so the upgrade is stopped before the connection under it goes away.
  UpgradeGuard upgrade(QVNetStartRemoteUpgrade(idle.get(), &legacy));
  ASSERT_TRUE(upgrade.WaitEnded());
  EXPECT_EQ(recorder.Codes(), (std::vector<uint32_t>{QVNetMsgRemoteUpgradeClosed}));
}

// Bad arguments are refused by a null handle from the start call itself, so no callback is set and
// nothing is waited for.
TEST_F(UpgradeSession, StartRefusesWhatCannotBeUpgraded) {
  LogIn();
  QVNetRemoteUpgradeParam p{};
  const std::string path = WriteFirmware(MakeFirmware({10}).bytes);
  p.path = path.c_str();
  for (uint32_t mode : {0u, 2u, 8u}) {
    p.mode = mode;
    EXPECT_EQ(QVNetStartRemoteUpgradeEx(device.Conn(), &p), nullptr) << mode;
  }
  // Back to a mode that is accepted, so that only the null argument can cause the refusals that
  // follow.
  p.mode = 3;
  EXPECT_EQ(QVNetStartRemoteUpgradeEx(nullptr, &p), nullptr);
  EXPECT_EQ(QVNetStartRemoteUpgradeEx(device.Conn(), nullptr), nullptr);
  p.path = nullptr;
  EXPECT_EQ(QVNetStartRemoteUpgradeEx(device.Conn(), &p), nullptr);
  // Stopping must accept both a null handle and a null pointer to one; UpgradeGuard relies on the
  // first after an early stop or a refused start.
  QVNetUpgradeHandle none = nullptr;
  QVNetStopRemoteUpgrade(&none);
  QVNetStopRemoteUpgrade(nullptr);
}

TEST_F(UpgradeSession, LongestFileNameTravelsWhole) {
  LogIn();
  const std::string name = std::string(251, 'n') + ".bin";  // 255 bytes, the most a file name holds
  UpgradeRecorder recorder;
  auto upgrade = Start(7, WriteFirmware(MakeFirmware({700}).bytes, name), recorder);
  ASSERT_TRUE(upgrade->WaitEnded());
  // Only the last code is compared, since the number of percentages before it does not matter
  // here.
  EXPECT_EQ(recorder.Codes().back(), QVNetMsgRemoteUpgradeOK);
  ASSERT_EQ(sim->Upgrades().size(), 1u);
  EXPECT_EQ(sim->Upgrades()[0].fileName, name);
}

TEST_F(UpgradeSession, StopDuringTheTransferEndsItAndNoStatusFollows) {
  LogIn();
  // 100 blocks with a pause of 30 ms after each: seconds of transfer.
  const FirmwareFile fw = MakeFirmware({100 * 4096});
  UpgradeRecorder recorder;
  auto upgrade = Start(3, WriteFirmware(fw.bytes), recorder, 30);
  // Waits until the device has logged an upgrade message with Seq 3 or more, so that the stop
  // falls into a running transfer and not before it.
  ASSERT_TRUE(sim->Log().WaitFor(
      [](const devsim::LogEntry& e) { return e.head.MsgType == 5139 && e.head.MsgSubType == 761 && e.head.Seq >= 3; },
      kWaitMs));
  // Goes through the guard's own handle, which the call sets to null, so the guard does not stop
  // the same upgrade twice.
  QVNetStopRemoteUpgrade(upgrade->address());
  EXPECT_EQ(upgrade->get(), nullptr);
  // Counted right after the stop returns and compared again once the device has seen the socket
  // end, which gives a late callback time to show up.
  const size_t reported = recorder.Events().size();
  // The device sees the socket end before the file did.
  ASSERT_TRUE(WaitUntil([&] { return !sim->Upgrades().empty(); }, kWaitMs));
  EXPECT_LT(sim->Upgrades()[0].bytesReceived, fw.parts[0].size());
  EXPECT_EQ(recorder.Events().size(), reported);
  // A stopped upgrade reports no final code, neither success nor failure. No reports at all would
  // pass as well, as the stop may come before the first one.
  for (uint32_t code : recorder.Codes()) EXPECT_EQ(code, QVNetMsgRemoteUpgradePercent);
}

// Turns on only the upgrade status switch and looks for the steps and the statuses, with their
// values, in the log file.
TEST_F(UpgradeSession, StatusesAndStepsGoToTheLogUnderTheUpgradeSwitch) {
  LogIn();
  const std::string logPath = dir.file("net.log");
  const QVNetLogParam log = qvnettest::MakeLogParam(logPath, {QVNetLogRemoteUpgradeStatus});
  QVNetInitLog(&log);
  UpgradeRecorder recorder;
  auto upgrade = Start(7, WriteFirmware(MakeFirmware({500}).bytes), recorder);
  ASSERT_TRUE(upgrade->WaitEnded());
  // The order matters: the upgrade is stopped before the globals it logs through are reset, and
  // the file is read only after that.
  upgrade.reset();
  qvnettest::ResetNetGlobals();
  const std::string text = qvnettest::ReadFile(logPath);
  EXPECT_NE(text.find("DownloadRecord="), std::string::npos) << text;
  EXPECT_NE(text.find("QVNetMsgRemoteUpgradePercent param=100"), std::string::npos) << text;
  EXPECT_NE(text.find("QVNetMsgRemoteUpgradeOK param=0"), std::string::npos) << text;
  EXPECT_NE(text.find("Upgrade success"), std::string::npos) << text;
}
