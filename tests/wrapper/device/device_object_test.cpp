// The device object without a device: the session set and logout, the
// outgoing message receivers, the log writer, a bad login JSON, and the
// answer buffer of the login response.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "wrapper/JsonText.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/sessions/base_instance.h"

using namespace wraptest;
using qvwrapper::CopyAnswerToBuffer;

namespace {

// A session that records its stop and its deletion. Started with "sync
// play", it waits for a group, or has joined one.
enum class Sync { None, Waiting, Joined };

// Stop, mark and deletion each write to a journal the test owns, so the order of calls can be
// compared as text. The journal is held by plain pointer and must outlive the session.
class FakeSession : public base_instance {
 public:
  FakeSession(CQVDevice* device, const char* name, std::vector<std::string>* journal, Sync sync = Sync::None)
      : base_instance(device, 6, name, "", 0), m_journal(journal), m_syncMember(sync != Sync::None) {
    // Waiting and Joined both answer true to is_sync_play; only Joined has entered a group. The
    // tests use this difference to show that membership, not the play mode, decides who ends the
    // session.
    if (sync == Sync::Joined) join_sync_group();
  }
  ~FakeSession() override { m_journal->push_back("delete " + name()); }
  // Stopping does not delete, so a "delete" entry in the journal proves that someone freed the
  // object separately.
  int stop() override {
    m_journal->push_back("stop " + name());
    return 0;
  }
  bool is_sync_play() override { return m_syncMember; }
  int mark_stopped() override {
    m_journal->push_back("mark " + name());
    return 0;
  }

 private:
  std::vector<std::string>* m_journal;
  bool m_syncMember;
};

}  // namespace

TEST(DeviceObject, LogoutStopsSessionsInAddressOrder) {
  LogCapture log;
  std::vector<std::string> journal;
  {
    CQVDevice device;
    std::vector<FakeSession*> sessions;
    for (const char* name : {"preview", "search_record", "talk"}) sessions.push_back(new FakeSession(&device, name, &journal));
    for (FakeSession* s : sessions) device.add_session(s);
    device.add_session(sessions[0]);  // already present: no change
    EXPECT_EQ(device.session_count(), 3u);
    // What logout must do, in ascending address order.
    std::sort(sessions.begin(), sessions.end());
    std::vector<std::string> expected;
    // The names are collected before logout, because the sessions are deleted by it and these
    // pointers must not be used afterwards.
    for (FakeSession* s : sessions) {
      expected.push_back("stop " + s->name());
      expected.push_back("delete " + s->name());
    }
    EXPECT_EQ(device.logout(), 0);
    EXPECT_EQ(device.session_count(), 0u);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(journal, expected);
    ASSERT_EQ(lines.size(), 3u);  // never logged in: no "connection logout" line
    // Each session has two entries in expected, so the "stop" entry of session i is at 2 * i;
    // dropping the five characters of "stop " leaves the name, as in "stop talk" to "talk".
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(lines[i], "[] call <logout_clear_instance> name:" + expected[2 * i].substr(5) + "\n");
    // Emptied while the device still exists, so whatever the journal holds after the block can
    // only come from the destructor.
    journal.clear();
  }
  EXPECT_TRUE(journal.empty());  // the destructor found nothing left
}

TEST(DeviceObject, StopSessionEndsOnlyItsOwnSessions) {
  std::vector<std::string> journal;
  CQVDevice device;
  auto* plain = new FakeSession(&device, "download_record", &journal);
  auto* member = new FakeSession(&device, "remote_playback", &journal, Sync::Joined);
  // Lives on the stack and is never added to the device, so the device must not delete it. The
  // call below still returns 0, as does one with null.
  FakeSession stranger(&device, "preview", &journal);
  device.add_session(plain);
  device.add_session(member);
  EXPECT_EQ(device.stop_session(&stranger), 0);
  EXPECT_EQ(device.stop_session(nullptr), 0);
  EXPECT_TRUE(journal.empty());
  // A joined member is only marked: neither stop nor delete may appear, since the object stays
  // with its group.
  EXPECT_EQ(device.stop_session(member), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"mark remote_playback"}));
  EXPECT_EQ(device.stop_session(plain), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"mark remote_playback", "stop download_record", "delete download_record"}));
  // Both sessions have left the device's list, the marked one included, although it still exists.
  EXPECT_EQ(device.session_count(), 0u);
  delete member;  // its playback's to delete
}

TEST(DeviceObject, LogoutDetachesGroupMembersAndEndsTheOtherSessions) {
  std::vector<std::string> journal;
  CQVDevice device;
  auto* member = new FakeSession(&device, "member", &journal, Sync::Joined);
  auto* waiting = new FakeSession(&device, "waiting", &journal, Sync::Waiting);
  auto* plain = new FakeSession(&device, "plain", &journal);
  for (FakeSession* s : {member, waiting, plain}) device.add_session(s);
  EXPECT_TRUE(device.is_session_exist(member));
  EXPECT_EQ(device.logout(), 0);
  // The member is its group's: neither stopped nor freed, only let go of
  // the device. A session no group took in is ended like any other.
  std::sort(journal.begin(), journal.end());
  EXPECT_EQ(journal, (std::vector<std::string>{"delete plain", "delete waiting", "stop plain", "stop waiting"}));
  EXPECT_EQ(member->device(), nullptr);
  EXPECT_FALSE(device.is_session_exist(member));
  journal.clear();
  // Stopping through the device ends a waiting session too (nothing else
  // would), and leaves a member to its group.
  auto* waiting2 = new FakeSession(&device, "waiting", &journal, Sync::Waiting);
  device.add_session(waiting2);
  device.add_session(member);
  // Takes the member off the list and nothing more. The stop_session call that follows then
  // returns 0 without leaving a journal entry.
  device.remote_self_from_device_list(member);
  EXPECT_FALSE(device.is_session_exist(member));
  EXPECT_EQ(device.stop_session(member), 0);
  EXPECT_EQ(device.stop_session(waiting2), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"stop waiting", "delete waiting"}));
  // Freed last, after the journal has been compared, because the destructor adds an entry of its
  // own.
  delete member;
}

TEST(DeviceObject, MessagesReachOnlyTheirReceiver) {
  struct Seen {
    unsigned id;
    std::string text;
    bool null;
    int receiver;
  };
  // Static so that the lambda can reach it without a capture; a lambda with captures would not
  // convert to a plain function pointer.
  static std::vector<Seen> seen;
  // The static list survives the test body, so a repeated run in the same process would otherwise
  // start with old entries.
  seen.clear();
  const auto remoteTest = [](unsigned id, const char* json, void* user) {
    // The null flag is stored apart from the text, which would be empty for a null pointer and for
    // an empty string alike.
    seen.push_back({id, json ? json : "", json == nullptr, *static_cast<int*>(user)});
  };
  int one = 1, two = 2;
  CQVDevice device;
  Json::Value v(Json::objectValue);
  v["result"] = 7;
  device.SendMsgToWeb(9, 7, v);  // no receiver yet
  device.set_remote_test_callback(remoteTest, &one);
  // Both receivers share one function and differ only in the user pointer, which tells who was
  // called: 1 for kind 7, 2 for kind 5.
  device.set_cms_callback(remoteTest, &two);
  device.SendMsgToWeb(9, 7, v);
  device.SendMsgToWeb(9, 7);
  device.SendMsgToWeb(35, 5, v);
  device.SendMsgToWeb(36, 5, v);  // kind 5 carries message 35 only
  device.SendMsgToWeb(35, 6, v);  // the upgrade page's kind reaches nobody
  device.SendMsgToWeb(35, 5);     // no value: kind 7 only
  // Of the seven calls three arrive: message 9 of kind 7 with a value, the same without one, and
  // message 35 of kind 5 with a value.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].receiver, 1);
  EXPECT_EQ(ParsedJson(seen[0].text)["result"].asInt(), 7);
  EXPECT_TRUE(seen[1].null);
  EXPECT_EQ(seen[1].receiver, 1);
  EXPECT_EQ(seen[2].id, 35u);
  EXPECT_EQ(seen[2].receiver, 2);
}

TEST(DeviceObject, BadLoginJsonChangesNothing) {
  LogCapture log;
  WrapperRecorder rec;  // outlives the device
  CQVDevice device;
  // Covers a cut-off text, valid JSON that is not an object, an empty text and a key without a
  // value.
  for (const char* json : {"{", "[]", "", "{\"ip or id\": }"}) {
    const device_login_param p = rec.LoginParam(&device, json);
    EXPECT_EQ(device.login(&p), -3) << json;
  }
  EXPECT_EQ(device.login(nullptr), -3);
  device_login_param nullJson = rec.LoginParam(&device, "{}");
  nullJson.json = nullptr;
  EXPECT_EQ(device.login(&nullJson), -3);
  const std::vector<std::string> lines = log.Lines();
  // Four bad texts, the null parameter and the null JSON pointer leave one line each. The brackets
  // are empty because no address was ever accepted.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "[] call <connection login> error:qv_parse_json_error\n");
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_EQ(device.connection_state().handle(), nullptr);
}

TEST(DeviceObject, RefusedStartLeavesTheDeviceLoggedOut) {
  LogCapture log;
  WrapperRecorder rec;  // outlives the device
  CQVDevice device;
  // 70000 is beyond the highest port, 65535, so the JSON parses but the start is refused: -1 here,
  // against -3 for unreadable JSON.
  const device_login_param p = rec.LoginParam(&device, LoginJson("127.0.0.1", 70000, "admin", "pw"));
  EXPECT_EQ(device.login(&p), -1);
  EXPECT_EQ(device.connection_state().handle(), nullptr);
  // The log name is set even though the start failed, and so the failure line can carry it.
  EXPECT_EQ(device.connection_state().log_name(), MakeLogNameForTest("127.0.0.1"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "[" + MakeLogNameForTest("127.0.0.1") + "] call <connection login> result:fail\n");
  EXPECT_EQ(device.logout(), 0);
  EXPECT_EQ(log.Lines().size(), 1u);  // nothing to log out
}

TEST(DeviceObject, LoginResponseBeforeAnyLoginHasEveryKey) {
  CQVDevice device;
  const Json::Value rsp = ParsedJson(device.get_login_rsp());
  EXPECT_EQ(rsp.size(), 116u);
  EXPECT_EQ(rsp["ChannelNum"].asInt(), 0);
  EXPECT_EQ(rsp["p2pId"], "");
  EXPECT_EQ(device.get_device_playback_capability(), 0);
  uint8_t record[312];
  // The filler shows that the call really writes zeros over all 312 bytes instead of leaving the
  // buffer alone.
  std::memset(record, 0xEE, sizeof record);
  device.get_channel_status_rpt(0, record);
  for (uint8_t b : record) ASSERT_EQ(b, 0);

  // Copied with its NUL only when it fits.
  const std::string text = device.get_login_rsp();
  std::vector<char> buffer(text.size() + 1, 'x');
  // One byte short, with no room for the NUL: the call fails and the buffer keeps its 'x'. With
  // size() + 1 the same text fits.
  EXPECT_EQ(CopyAnswerToBuffer(text, buffer.data(), text.size()), -6);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(CopyAnswerToBuffer(text, buffer.data(), buffer.size()), 0);
  EXPECT_EQ(std::string(buffer.data()), text);
  // An empty answer counts as a failure too, and a null buffer is refused however large a size is
  // claimed for it.
  EXPECT_EQ(CopyAnswerToBuffer("", buffer.data(), buffer.size()), -6);
  EXPECT_EQ(CopyAnswerToBuffer(text, nullptr, 1 << 20), -6);
}

TEST(WrapperLog, LinesAreCutAndDroppedWithoutAReceiver) {
  {
    LogCapture log;
    const std::string longText(300, 'L');
    write_log("%s", longText.c_str());
    write_log("[%s ch:%d] call <preview start> result:%s\n", "ABCDEF0123456789", 3, "success");
    ASSERT_EQ(log.Lines().size(), 2u);
    // The 300 characters are cut to 255; the shorter line after it comes through whole, with its
    // line break.
    EXPECT_EQ(log.Lines()[0], std::string(255, 'L'));
    EXPECT_EQ(log.Lines()[1], "[ABCDEF0123456789 ch:3] call <preview start> result:success\n");
  }
  // With the capture gone no receiver is registered, and the write that follows must simply do
  // nothing.
  EXPECT_EQ(global_log_callback(), nullptr);
  write_log("dropped\n");

  // Lines of several threads arrive whole.
  LogCapture log;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) write_log("[thread %d] line %03d %s\n", t, i, std::string(100, 'a' + t).c_str());
    });
  for (std::thread& t : threads) t.join();
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 800u);
  for (const std::string& line : lines) {
    ASSERT_EQ(line.size(), 121u) << line;
    // The letters fill positions 20 to 119, so the first different character must be the line
    // break at 120. A letter from another thread would be found earlier.
    EXPECT_EQ(line.find_first_not_of(line[20], 20), 120u) << line;
  }
}
