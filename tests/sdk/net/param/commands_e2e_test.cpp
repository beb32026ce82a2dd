// Device commands against the simulator: what reaches the device, byte for
// byte, and what the caller gets back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>

#include "ParamTestUtil.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetStatus.h"
#include "support/WallClock.h"

using namespace qvnet;

using namespace paramtest;

namespace {

// Remote test results (type and data) and data callbacks (type 0).
class Results : public Collected<std::pair<uint32_t, Bytes>> {
 public:
  // `user` is the Results object that the request carried. The bytes are copied, so the test does
  // not depend on how long the SDK keeps its buffer; null data is stored as an empty entry.
  static void OnTest(uint32_t type, const void* data, uint32_t length, void* user) {
    const auto* p = static_cast<const uint8_t*>(data);
    static_cast<Results*>(user)->Add({type, p ? Bytes(p, p + length) : Bytes()});
  }
  static void OnData(const void* data, uint32_t length, void* user) { OnTest(0, data, length, user); }
  std::vector<uint32_t> Types() {
    std::vector<uint32_t> out;
    for (const auto& r : All()) out.push_back(r.first);
    return out;
  }
  std::vector<Bytes> Data() {
    std::vector<Bytes> out;
    for (const auto& r : All()) out.push_back(r.second);
    return out;
  }
};

// Puts a 32-bit length in front of a block that already starts with its own size. Block(8, 0x61)
// thus becomes 12 bytes: 8, 8 again, then 61 62 63 64.
Bytes Prefixed(const Bytes& block) {
  Bytes out;
  AppendLeU32(out, static_cast<uint32_t>(block.size()));
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

// Reads the session value at offset 160 of the device info. It returns 0 when the info cannot be
// had, so 0 cannot be told from a failure.
uint32_t SessionValue(QVNetConnHandle conn) {
  uint8_t info[1232] = {};
  if (QVNetGetDevInfo(conn, info, sizeof info) != 1) return 0;
  return LeU32(info + 160);
}

// Reaches the object behind the handle, whose request counters and login state the tests check.
// The handle must not be null.
DevConnection& Connection(const Device& dev) { return *DevConnectionFromHandle(dev.Conn()); }

}  // namespace

TEST(CommandsE2E, PtzBodiesAndThePositionReply) {
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  QVNetPTZBody body{};
  body.channel = 0;
  body.flag = 3;
  for (uint8_t i = 0; i < sizeof body.fields; ++i) body.fields[i] = static_cast<uint8_t>(0xB0 + i);
  // A copy taken before the calls, because command 52 below writes its reply into `body`.
  Bytes sentBody(reinterpret_cast<uint8_t*>(&body), reinterpret_cast<uint8_t*>(&body) + sizeof body);
  // The mark has to be set before the call: the message may reach the simulator before the call
  // returns, and a later mark would skip it.
  dev.MarkLog();
  ASSERT_EQ(QVNetPTZControl(dev.Conn(), 21, &body), 1);
  devsim::LogEntry e;
  ASSERT_TRUE(dev.NextMessage(101, 21, e));
  EXPECT_EQ(e.body, sentBody);

  // Command 52 reads the position: 32 of the 40 reply bytes land at offset 4.
  ASSERT_EQ(QVNetPTZControl(dev.Conn(), 52, &body), 1);
  const auto* p = reinterpret_cast<const uint8_t*>(&body);
  EXPECT_EQ(LeU32(p), 0u);
  // The simulator's position reply counts up from 0x52, so each byte shows where it came from.
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(p[4 + i], 0x52 + i) << i;
  // The reply ends at 4 + 32 = 36, so the last 8 of the structure's 44 bytes must still hold what
  // was sent.
  EXPECT_EQ(Bytes(p + 36, p + 44), Bytes(sentBody.begin() + 36, sentBody.end()));

  dev.MarkLog();
  EXPECT_EQ(QVNetPTZControl(dev.Conn(), 22, nullptr), 1);
  ASSERT_TRUE(dev.NextMessage(101, 22, e));
  EXPECT_TRUE(e.body.empty());

  QVNetPTZBody otherChannel{};
  otherChannel.channel = 5;  // the device has one channel: no right there
  // 2 stands for a refusal for lack of rights; a null handle gives 0 instead.
  EXPECT_EQ(QVNetPTZControl(dev.Conn(), 21, &otherChannel), 2);
  EXPECT_EQ(QVNetPTZControl(nullptr, 21, &body), 0);
}

TEST(CommandsE2E, RemoteTest723SendsAQueryAndDeliversTheListElements) {
  // Gives parameter 723 an item and a list of three blocks with different fills, so the result
  // shows which of them were delivered and in what order.
  const std::string seed = "[param 723]\nitem = " + Hex(Block(8, 0)) + "\nlist = " + Hex(Block(12, 0x10)) + "," +
                           Hex(Block(12, 0x20)) + "," + Hex(Block(12, 0x30)) + "\n";
  Device dev(seed);
  ASSERT_TRUE(dev.LoggedIn());
  Results results;
  const Bytes block = Block(8, 0x61);
  QVNetRemoteTestReq req{};
  req.msgType = 723;
  req.body = block.data();
  req.bodyLength = 999;  // the block's own size counts
  req.callback = &Results::OnTest;
  req.user = &results;
  dev.MarkLog();
  const uint32_t id = QVNetRemoteTestEx(dev.Conn(), &req);
  ASSERT_NE(id, 0u);
  devsim::LogEntry e;
  // The test type travels as the subtype of message 211, not as a message type of its own. The id
  // returned to the caller is the sequence number in the header.
  ASSERT_TRUE(dev.NextMessage(211, 723, e));
  EXPECT_EQ(e.head.Seq, id);
  EXPECT_EQ(e.body, Prefixed(block));
  ASSERT_TRUE(results.WaitFor(1));
  EXPECT_EQ(results.Types(), std::vector<uint32_t>{723});
  // The three list elements arrive joined in one callback, 3 * 12 = 36 bytes, without the item.
  Bytes expected = Block(12, 0x10);
  for (uint8_t fill : {0x20, 0x30}) {
    const Bytes b = Block(12, fill);
    expected.insert(expected.end(), b.begin(), b.end());
  }
  EXPECT_EQ(results.Data()[0], expected);
  EXPECT_EQ(Connection(dev).PendingAsyncRequests(), 0u);  // answered once, then forgotten
}

TEST(CommandsE2E, RemoteTestsOfOtherTypesAndTheirStop) {
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  ASSERT_EQ(dev.Sim().Command("answer 626 0 a1a2a3"), "ok");
  Results results;
  const Bytes body{1, 2, 3, 4, 5};
  QVNetRemoteTestReq req{};
  req.msgType = 626;
  req.body = body.data();
  req.bodyLength = static_cast<uint32_t>(body.size());
  req.callback = &Results::OnTest;
  req.user = &results;
  dev.MarkLog();
  ASSERT_EQ(QVNetRemoteTest(dev.Conn(), &req), 1);
  devsim::LogEntry e;
  // Unlike 723, this type goes out as the message type itself, and its body is sent as given, with
  // no length in front.
  ASSERT_TRUE(dev.NextMessage(626, 0, e));
  EXPECT_EQ(e.body, body);
  ASSERT_TRUE(results.WaitFor(1));
  EXPECT_EQ(results.Types(), std::vector<uint32_t>{626});
  EXPECT_EQ(results.Data()[0], (Bytes{0xA1, 0xA2, 0xA3}));

  // A test the device has not answered yet is forgotten, and the stop
  // message goes out.
  ASSERT_EQ(dev.Sim().Command("ignore 710"), "ok");
  req.msgType = 710;
  const uint32_t id = QVNetRemoteTestEx(dev.Conn(), &req);
  ASSERT_NE(id, 0u);
  // With the device silent the request stays registered, which gives the stop below something to
  // forget.
  EXPECT_EQ(Connection(dev).PendingAsyncRequests(), 1u);
  const Bytes stopBody{9, 8, 7};
  QVNetRemoteTestReq stop{};
  stop.msgType = 711;
  stop.body = stopBody.data();
  stop.bodyLength = 3;
  dev.MarkLog();
  QVNetRemoteTestStopEx(dev.Conn(), &stop, id);
  // Checked right after the call without waiting, so the stop has to drop the request before it
  // returns.
  EXPECT_EQ(Connection(dev).PendingAsyncRequests(), 0u);
  ASSERT_TRUE(dev.NextMessage(711, 0, e));
  EXPECT_EQ(e.body, stopBody);
}

TEST(CommandsE2E, SubscriptionSimpleCommandAndGenericExchange) {
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  devsim::LogEntry e;
  // One mark serves both calls because subscribing and unsubscribing differ in the subtype, 196
  // against 198.
  dev.MarkLog();
  QVNetAlarmSubscribe(dev.Conn(), 1);
  ASSERT_TRUE(dev.NextMessage(896, 196, e));
  EXPECT_TRUE(e.body.empty());
  QVNetAlarmSubscribe(dev.Conn(), 0);
  ASSERT_TRUE(dev.NextMessage(896, 198, e));

  const Bytes block = Block(8, 0x33);
  QVNetSimpleCmdReq simple{};
  simple.msgType = 1234;
  // Cut to 16 bits this value would become 5, the subtype used next, so shortening it silently
  // would send a different command.
  simple.msgSubType = 0x10005;  // wider than the header's field: refused, nothing sent
  simple.block = block.data();
  ASSERT_EQ(QVNetSimpleCmd(dev.Conn(), &simple), 0);
  simple.msgSubType = 5;
  ASSERT_EQ(QVNetSimpleCmd(dev.Conn(), &simple), 1);
  ASSERT_TRUE(dev.NextMessage(1234, 5, e));
  EXPECT_EQ(e.body, Prefixed(block));
  simple.block = nullptr;
  // Needs a new mark: the search returns the first match, and without it that would be the earlier
  // 1234:5 message with its body.
  dev.MarkLog();
  ASSERT_EQ(QVNetSimpleCmd(dev.Conn(), &simple), 1);
  ASSERT_TRUE(dev.NextMessage(1234, 5, e));
  EXPECT_TRUE(e.body.empty());

  Bytes answer(100);
  for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(dev.Sim().Command("answer 555:2 0 " + Hex(answer)), "ok");
  // The number after the type is the outcome: 0 above for an answer that succeeds, 1 here for a
  // refusal, which makes the last call of this test return 0.
  ASSERT_EQ(dev.Sim().Command("answer 556 1"), "ok");
  const Bytes request{0xC1, 0xC2};
  uint8_t buffer[20];
  // The array has 20 bytes but the request admits to 16. The fill value in the last four would
  // show a write beyond the stated size.
  std::memset(buffer, 0xEE, sizeof buffer);
  QVNetReqControlReq control{};
  control.msgType = 555;
  control.msgSubType = 2;
  control.body = request.data();
  control.bodyLength = 2;
  control.replyBuffer = buffer;
  control.replyBufferSize = 16;
  dev.MarkLog();
  ASSERT_EQ(QVNetReqControl(dev.Conn(), &control), 1);
  ASSERT_TRUE(dev.NextMessage(555, 2, e));
  EXPECT_EQ(e.body, request);
  // The 100-byte answer is cut to the 16 bytes that fit, and the call still counts as a success.
  EXPECT_EQ(Bytes(buffer, buffer + 16), Bytes(answer.begin(), answer.begin() + 16));
  EXPECT_EQ(buffer[16], 0xEE);
  control.msgType = 556;
  EXPECT_EQ(QVNetReqControl(dev.Conn(), &control), 0);
}

// A logout first cancels the requests that wait for the device: a PTZ
// command and a request with a 10-minute time-out that the device leaves
// unanswered fail at once; later ones fail without being sent (the device,
// answering again, would accept them) while the connection stays logged
// in; a restart lets them through again.
TEST(CommandsE2E, CancelledRequestsFailAtOnceUntilTheConnectionStartsAgain) {
  // One kind of request: `type` and `sub` tell the simulator what to ignore and the test which
  // message to wait for, and `call` sends the request and returns the SDK's result.
  struct Case {
    const char* name;
    const char* answer;  // the simulator's canned answer, or null
    uint16_t type;
    uint16_t sub;
    std::function<int(QVNetConnHandle)> call;
  };
  const Bytes request{0xC1, 0xC2};
  const Case cases[] = {
      {"PTZ command", nullptr, 101, 21,
       [](QVNetConnHandle conn) {
         QVNetPTZBody body{};
         return QVNetPTZControl(conn, 21, &body);
       }},
      {"request with a 10-minute time-out", "answer 555:2 0 00", 555, 2,
       [&request](QVNetConnHandle conn) {
         QVNetReqControlReq control{};
         control.msgType = 555;
         control.msgSubType = 2;
         control.body = request.data();
         control.bodyLength = static_cast<uint32_t>(request.size());
         // 600000 ms are 10 minutes, so a quick return cannot come from the request's own
         // time-out.
         control.timeoutMs = 600000;
         return QVNetReqControl(conn, &control);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Device dev;
    ASSERT_TRUE(dev.LoggedIn());
    if (c.answer != nullptr) {
      ASSERT_EQ(dev.Sim().Command(c.answer), "ok");
    }
    // The final 1 limits the silence to one message. The device would answer the second call, so
    // that call's failure shows that it was not sent.
    ASSERT_EQ(dev.Sim().Command("ignore " + std::to_string(c.type) + ":" + std::to_string(c.sub) + " 1"), "ok");
    dev.MarkLog();
    // -1 means that the call still runs; the SDK results expected here are 0 and 1.
    std::atomic<int> waited{-1};
    std::thread caller([&] { waited = c.call(dev.Conn()); });
    devsim::LogEntry e;
    // The cancel must hit a request that is already out. Without this wait it could come first,
    // and the test would check a refusal before sending instead.
    ASSERT_TRUE(dev.NextMessage(c.type, c.sub, e)) << "the first one went out";
    const auto cancelled = std::chrono::steady_clock::now();
    QVNetConnectionCancelRequests(dev.Conn());
    const bool ended = conntest::WaitUntil([&] { return waited.load() != -1; }, conntest::kConnWaitMs);
    caller.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(waited.load(), 0);
    // The upper bound on elapsed time is checked where the build allows it; the result and the
    // bounded wait above are checked in any case.
    if (qvtest::kWallClockAssertions) {
      EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::milliseconds(2500))
          << "the wait ended long before the PTZ command's 5 s time-out";
    }
    EXPECT_EQ(c.call(dev.Conn()), 0) << "not sent: the device would have answered";
    EXPECT_TRUE(Connection(dev).IsLoggedIn());
    EXPECT_EQ(Connection(dev).PendingSyncRequests(), 0u);

    // With a time-out of 0 this just looks up the index of the login already recorded. The wait
    // after the reset starts one past it, so the old login cannot pass for the new one.
    const int firstLogin = dev.Recorder().WaitForCode(QVNetMsgLoginSuccess, 0);
    ASSERT_GE(firstLogin, 0);
    ASSERT_EQ(QVNetResetConnection(dev.Conn()), 1);
    ASSERT_GE(dev.Recorder().WaitForCode(QVNetMsgLoginSuccess, conntest::kConnWaitMs, size_t(firstLogin) + 1), 0);
    EXPECT_EQ(c.call(dev.Conn()), 1) << "the restarted connection takes requests again";
  }
}

TEST(CommandsE2E, CommandsNeedALoggedInConnection) {
  // Nothing listens on this port, so the connection object exists but does not get logged in.
  // Every command below must then be refused on the caller's side.
  const uint16_t closedPort = ClosedDevicePort();
  ASSERT_NE(closedPort, 0);
  conntest::StatusRecorder rec;
  QVNetConnectionParam p = conntest::DirectParam("127.0.0.1", closedPort, "admin", "secret1", rec, false);
  conntest::ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_NE(conn.get(), nullptr);
  QVNetSimpleCmdReq simple{};
  simple.msgType = 1234;
  EXPECT_EQ(QVNetSimpleCmd(conn.get(), &simple), 0);
  QVNetPTZBody body{};
  EXPECT_EQ(QVNetPTZControl(conn.get(), 21, &body), 0);
  Results results;
  QVNetRemoteTestReq req{};
  req.msgType = 626;
  req.callback = &Results::OnTest;
  req.user = &results;
  EXPECT_EQ(QVNetRemoteTestEx(conn.get(), &req), 0u);
  // A refused test must not leave its callback registered, since no answer could ever remove it.
  EXPECT_EQ(DevConnectionFromHandle(conn.get())->PendingAsyncRequests(), 0u);
  QVNetExportReq exportReq{&Results::OnData, &results};
  EXPECT_EQ(QVNetExportBackupNew(conn.get(), &exportReq), 0);
  EXPECT_TRUE(results.Data().empty());
}

TEST(CommandsE2E, DeviceLogQueryOnASecondSocket) {
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  const uint32_t session = SessionValue(dev.Conn());
  ASSERT_NE(session, 0u);
  // From the start of this year to the end of the next one, user entries
  // (main type 3) of the login operation (1) only.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  QVNetLogCondition condition{};
  // tm_year counts from 1900, so adding 1901 below gives the next year.
  condition.begin.year = static_cast<uint16_t>(tm.tm_year + 1900);
  condition.begin.month = 1;
  condition.begin.day = 1;
  condition.end.year = static_cast<uint16_t>(tm.tm_year + 1901);
  condition.end.month = 12;
  condition.end.day = 31;
  condition.end.hour = 23;
  condition.end.minute = 59;
  condition.end.second = 59;
  condition.mainType = 3;
  condition.subType = 1;
  Results results;
  QVNetQueryLogReq req{&condition, &Results::OnData, &results};
  dev.MarkLog();
  ASSERT_EQ(QVNetQueryLog(dev.Conn(), &req), 1);
  ASSERT_EQ(results.Data().size(), 1u);  // on the caller's thread, before the return

  devsim::LogEntry e;
  ASSERT_TRUE(dev.NextMessage(328, 0, e));
  Bytes expected;
  // The body is the session value, a zero word and then the condition exactly as it lies in
  // memory. The session value ties this separate socket to the login.
  AppendLeU32(expected, session);
  AppendLeU32(expected, 0);
  const auto* c = reinterpret_cast<const uint8_t*>(&condition);
  expected.insert(expected.end(), c, c + sizeof condition);
  EXPECT_EQ(e.body, expected);
  EXPECT_EQ(e.kind, devsim::LinkKind::Unknown);  // the first message of a socket of its own

  // The device logged the login this year: {count}{record size 64} and one
  // record {log time}{level}{main type 3}{..}{operation 1}.
  const Bytes log = results.Data()[0];
  ASSERT_GE(log.size(), 8u + 64u);
  const uint32_t count = LeU32(log.data());
  EXPECT_GE(count, 1u);
  EXPECT_EQ(LeU32(log.data() + 4), 64u);
  // The size must follow from the count: one record gives 8 + 64 = 72 bytes, and further matching
  // log entries add 64 each.
  ASSERT_EQ(log.size(), 8u + 64u * count);
  const uint8_t* record = log.data() + 8;
  // Within a record the year is at offset 6, the main type at 9 and the operation at 12; the last
  // two must repeat the filter of the condition.
  EXPECT_EQ(LeU16(record + 6), tm.tm_year + 1900);
  EXPECT_EQ(record[9], 3u);
  EXPECT_EQ(LeU16(record + 12), 1u);

  EXPECT_EQ(QVNetQueryLog(dev.Conn(), nullptr), 0);
  QVNetQueryLogReq noCondition{nullptr, &Results::OnData, &results};
  EXPECT_EQ(QVNetQueryLog(dev.Conn(), &noCondition), 0);
}

TEST(CommandsE2E, ParameterFileExportedAndImportedBack) {
  Device dev("[param 3]\nitem = " + Hex(Block(12, 0x41)) + "\n[param 9]\nitem = " + Hex(Block(8, 0x51)) +
             "\nlist = " + Hex(Block(8, 0x61)) + "\n");
  ASSERT_TRUE(dev.LoggedIn());
  const uint32_t session = SessionValue(dev.Conn());
  Results exported;
  QVNetExportReq exportReq{&Results::OnData, &exported};
  dev.MarkLog();
  ASSERT_EQ(QVNetExportBackupNew(dev.Conn(), &exportReq), 1);
  ASSERT_EQ(exported.Data().size(), 1u);
  const Bytes file = exported.Data()[0];
  // Compared before the device is changed, because the expected file is built from the parameters
  // as they are at this moment.
  EXPECT_EQ(file, devsim::BuildParamFile(dev.Services().Params().AllCurrent()));
  devsim::LogEntry e;
  ASSERT_TRUE(dev.NextMessage(415, 0, e));
  Bytes sessionBody;
  AppendLeU32(sessionBody, session);
  AppendLeU32(sessionBody, 0);
  EXPECT_EQ(e.body, sessionBody);

  // Change the device, then import the file: the device is as exported.
  ASSERT_EQ(dev.Sim().Command("param-set 3 " + Hex(Block(12, 0x99))), "ok");
  Bytes block = file;
  PutLeU32(block.data(), 0);  // the SDK writes the whole size itself
  dev.MarkLog();
  ASSERT_EQ(QVNetRemoteParamImportNew(dev.Conn(), block.data()), 1);
  EXPECT_EQ(dev.Services().Params().Current(3)->item, Block(12, 0x41));
  EXPECT_EQ(dev.Services().ImportedFile(), file);
  // An import takes two messages of type 414: the first carries the session value and a zero word,
  // the second carries the file.
  ASSERT_TRUE(dev.NextMessage(414, 0, e));
  EXPECT_EQ(e.body, sessionBody);
  devsim::LogEntry second;
  // Looks for the first 414 after the one just found. Sharing its sequence number and link shows
  // that both belong to one exchange on one socket.
  ASSERT_TRUE(dev.Sim().Log().WaitFor(
      [&](const devsim::LogEntry& x) { return x.index > e.index && x.head.MsgType == 414; }, 5000, &second));
  EXPECT_EQ(second.head.Seq, e.head.Seq);
  EXPECT_EQ(second.link, e.link);
  EXPECT_EQ(second.body, file);

  // A file the device cannot read (its mark, the data's first bytes) is
  // refused: 0, the device unchanged.
  Bytes broken = file;
  broken[40] = 'X';
  EXPECT_EQ(QVNetRemoteParamImportNew(dev.Conn(), broken.data()), 0);
  // Still the file of the successful import, so the refused one was not stored.
  EXPECT_EQ(dev.Services().ImportedFile(), file);
  // The name an importing client writes into the head is no part of it.
  Bytes named = file;
  // The name field starts at offset 8 of the head. Filling it must not make the device refuse the
  // file, which it then keeps with the name in place.
  std::memcpy(named.data() + 8, "cam1.bin", 8);
  EXPECT_EQ(QVNetRemoteParamImportNew(dev.Conn(), named.data()), 1);
  EXPECT_EQ(dev.Services().ImportedFile(), named);
}

TEST(CommandsE2E, ImportRefusedForLackOfRightsNeverSendsTheFile) {
  Device dev("", "viewer", "view1");
  ASSERT_TRUE(dev.LoggedIn());
  const Bytes file = devsim::BuildParamFile({});
  dev.MarkLog();
  // The account has no parameter rights, which gives 2 as for the PTZ command on a foreign
  // channel; the 0 of a failed call would hide the reason.
  EXPECT_EQ(QVNetRemoteParamImportNew(dev.Conn(), file.data()), 2);
  Results exported;
  QVNetExportReq exportReq{&Results::OnData, &exported};
  EXPECT_EQ(QVNetExportBackupNew(dev.Conn(), &exportReq), 2);
  EXPECT_TRUE(exported.Data().empty());
  // A full import logs two 414 messages. Finding exactly one means that the exchange stopped at
  // the session message and the file stayed with the caller.
  size_t imports = 0;
  for (const devsim::LogEntry& x : dev.Sim().Log().Snapshot())
    if (x.head.MsgType == 414) ++imports;
  EXPECT_EQ(imports, 1u);
  EXPECT_EQ(QVNetRemoteParamImport(), 0);
  EXPECT_EQ(QVNetExportBackup(), 0);
}

TEST(CommandsE2E, PushParametersAndSavePasswordDeliverTheirPayload) {
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  // Kept in a named string because the requests below hold a pointer to its characters.
  const std::string host = dev.Sim().Endpoint().host;
  struct Case {
    bool savePassword;
    uint32_t status;
    uint16_t msgType;
  };
  // Both functions take the same request and differ in the status they report and in the message
  // type the device receives.
  for (const Case& c : {Case{false, QVNetMsgPushParamSent, 335}, Case{true, QVNetMsgSavePasswordSent, 416}}) {
    conntest::StatusRecorder rec;
    const Bytes payload{0x70, 0x71, 0x72, 0x73, 0x74, 0x75};
    QVNetPushParamReq req{};
    req.address = host.c_str();
    req.port = dev.Sim().Endpoint().port;
    req.user = &rec;
    req.statusCallback = &conntest::StatusRecorder::OnStatus;
    req.payload = payload.data();
    req.payloadLength = static_cast<uint32_t>(payload.size());
    // Works from address and port alone and returns a handle of its own; the logged-in connection
    // of `dev` is not used.
    QVNetConnHandle handle = c.savePassword ? QVNetStartSavePasword(&req) : QVNetStartSendPushParam(&req);
    ASSERT_NE(handle, nullptr);
    // Waits for the sent status before stopping, so that the stop cannot cut off the delivery.
    EXPECT_GE(rec.WaitForCode(c.status, 10000), 0) << c.msgType;
    if (c.savePassword)
      QVNetStopSavePasword(&handle);
    else
      QVNetStopSendPushParam(&handle);
    EXPECT_EQ(handle, nullptr);
    const auto pushes = dev.Services().Pushes();
    ASSERT_FALSE(pushes.empty());
    // The last entry belongs to this round, as the rounds run one after the other.
    EXPECT_EQ(pushes.back().msgType, c.msgType);
    EXPECT_EQ(pushes.back().body, payload);
  }
  // The saved password's payload never reaches the device's log.
  for (const devsim::LogEntry& x : dev.Sim().Log().Snapshot()) {
    if (x.head.MsgType == 416) {
      // The log shows one asterisk for each of the 6 payload bytes, while Pushes above holds the
      // true bytes.
      EXPECT_EQ(x.body, Bytes(6, '*'));
    }
  }

  QVNetPushParamReq empty{};
  empty.address = host.c_str();
  empty.port = dev.Sim().Endpoint().port;
  // The request has an address but no payload, which still gives a handle; a null request gives
  // none.
  QVNetConnHandle unstarted = QVNetStartSendPushParam(&empty);
  ASSERT_NE(unstarted, nullptr);  // left unstarted, still to be stopped
  QVNetStopSendPushParam(&unstarted);
  EXPECT_EQ(unstarted, nullptr);
  EXPECT_EQ(QVNetStartSendPushParam(nullptr), nullptr);
}
