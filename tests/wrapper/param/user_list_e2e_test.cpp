// Page 505, the device's user accounts, through the C interface against the
// simulator: the list read with its passwords masked (current values and
// factory defaults), a new password for the first account saved in either
// of the device's password fields and then the only one that logs in,
// saves the page or the device refuses, and an account without the right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsim/DevSimServices.h"
#include "devsim/DevSimUserList.h"
#include "wrapper/JsonText.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"

using namespace sessiontest;

namespace {

constexpr uint32_t kStatusWaitMs = 20000;

std::string UserListEnvelope(int type) {
  Json::Value request;
  request["message"] = 505;
  request["type"] = type;
  request["data"] = "";
  return qvwrapper::WriteJsonText(request);
}

// The session simulator's accounts "admin" (admin1) and "viewer" (viewer1),
// with `devinfo` lines added.
std::string Config(const std::string& devinfo) {
  return SessionSimConfig(2, true, "[user guest]\npassword = guest1\nparams = 0\n" + devinfo);
}

class UserListPageE2E : public SessionSimTest {
 protected:
  int Query(CQVDevice& on, int type, Json::Value& users) {
    std::vector<char> buffer(64 * 1024);
    const int result =
        qv_query_param(&on, UserListEnvelope(type).c_str(), buffer.data(), static_cast<int>(buffer.size()));
    users = Json::Value();
    text = result == 0 ? std::string(buffer.data()) : std::string();
    if (result == 0) qvwrapper::ParseJsonText(buffer.data(), users);
    return result;
  }
  // A login of its own with these credentials; the first status it reports.
  std::string LoginStatus(const std::string& user, const std::string& password) {
    wraptest::WrapperRecorder rec;  // outlives the device
    CQVDevice other;
    const device_login_param p =
        rec.LoginParam(&other, wraptest::LoginJson(sim->Endpoint().host, sim->Endpoint().port, user, password));
    if (other.login(&p) != 0) return "login refused";
    // The first status past "connecting".
    const auto final = [](const wraptest::WrapperEvent& e) {
      return e.kind == wraptest::EventKind::Status && e.json["status"] != "connecting";
    };
    const int at = rec.WaitFor(final, kStatusWaitMs);
    other.logout();
    return at < 0 ? "no status" : rec.Events()[static_cast<size_t>(at)].json["status"].asString();
  }
  // Saves a new password for "admin" into the fields `keys` of its element:
  // the record sent differs from the device's only in [from, to); then
  // checks which passwords log in.
  void ChangeFirstPassword(const std::string& devinfo, const std::vector<std::string>& keys,
                           const std::string& password, size_t from, size_t to) {
    StartSim(Config(devinfo));
    Json::Value users;
    ASSERT_EQ(Query(device, 1000, users), 0);
    ASSERT_EQ(users.size(), 3u);
    const devsim::ParamBlock before = devsim::BuildUserList(sim->Config(), sim->Services().Passwords(), false);
    for (const std::string& key : keys) users[0][key] = password;
    ASSERT_EQ(qv_set_param(&device, UserListEnvelope(2000).c_str(), qvwrapper::WriteJsonText(users).c_str()), 0);
    // The save as the device logged it: {u32 total}{header, 48 bytes}{u32 L}{u32 stride}{record 0}...
    std::vector<uint8_t> body;
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == 216 && e.head.MsgSubType == 505) body = e.body;
    const size_t record = 4 + 48 + 4 + 4;
    ASSERT_GE(body.size(), record + 272);
    for (size_t b = 0; b < 272; ++b)
      if (b < from || b >= to) {
        ASSERT_EQ(body[record + b], before.list.at(0)[b]) << "byte " << b;
      }
    EXPECT_EQ(sim->Services().Passwords().Of("admin"), password);
    EXPECT_EQ(sim->Services().Passwords().Of("viewer"), "viewer1") << "a masked password keeps the device's";
    EXPECT_EQ(LoginStatus("admin", password), "success");
    EXPECT_EQ(LoginStatus("admin", "admin1"), "user or password error");
    EXPECT_EQ(LoginStatus("viewer", "viewer1"), "success");
  }
  size_t SavesReceived() const {
    size_t n = 0;
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == 216 && e.head.MsgSubType == 505) ++n;
    return n;
  }

  std::string text;  // of the last query
};

TEST_F(UserListPageE2E, ListIsReadWithoutPasswords) {
  StartSim(Config(""));
  for (int type : {1000, 1200}) {
    SCOPED_TRACE(type);
    Json::Value users;
    ASSERT_EQ(Query(device, type, users), 0);
    ASSERT_TRUE(users.isArray());
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0]["UserName"].asString(), "admin");
    EXPECT_EQ(users[1]["UserName"].asString(), "viewer");
    EXPECT_EQ(users[2]["UserName2"].asString(), "guest");
    for (const Json::Value& user : users) {
      EXPECT_EQ(user["HaveUser"].asInt(), 1);
      EXPECT_EQ(user["Password"].asString(), "********");
      EXPECT_EQ(user["Password2"].asString(), "********");
      EXPECT_EQ(user["c32Password"].asString(), "");
      EXPECT_EQ(user["IsHavePsw"].asInt(), 0);
    }
    const std::string text = qvwrapper::WriteJsonText(users);
    for (const char* secret : {"admin1", "viewer1", "guest1"}) EXPECT_EQ(text.find(secret), std::string::npos);
  }
}

TEST_F(UserListPageE2E, NewPasswordInTheShortFieldsIsTheOneThatLogsIn) {
  ChangeFirstPassword("", {"Password", "Password2"}, "N3w-pw-8", 8, 24);
}

TEST_F(UserListPageE2E, NewPasswordInTheLongFieldIsTheOneThatLogsIn) {
  // "c32PasswordFlag": bit 3 of the flag word at 228 of the device information.
  ChangeFirstPassword("[devinfo]\nu32@228 = 8\n", {"c32Password"}, "A-32-character-long-new-passwd!", 80, 112);
}

TEST_F(UserListPageE2E, SavesTheDeviceCannotTakeChangeNothing) {
  StartSim(Config(""));
  Json::Value users;
  ASSERT_EQ(Query(device, 1000, users), 0);

  // Refused by the page before anything is sent.
  Json::Value more = users;
  more.append(users[0]);
  for (const std::string& data : {qvwrapper::WriteJsonText(more), std::string("not json"),
                                  std::string(R"({"Password": "x"})"), std::string(R"([null, {"PreviewChannel_EX": 1}])")}) {
    SCOPED_TRACE(data);
    EXPECT_EQ(qv_set_param(&device, UserListEnvelope(2000).c_str(), data.c_str()), -1);
  }
  EXPECT_EQ(SavesReceived(), 0u);

  // Refused by the device: the two short fields differ.
  Json::Value differ = users;
  differ[0]["Password"] = "one-pw";
  differ[0]["Password2"] = "another";
  EXPECT_EQ(qv_set_param(&device, UserListEnvelope(2000).c_str(), qvwrapper::WriteJsonText(differ).c_str()), -1);
  EXPECT_EQ(SavesReceived(), 1u);
  EXPECT_EQ(sim->Services().Passwords().Of("admin"), "admin1");

  // An account without the parameter right reads nothing and saves nothing.
  wraptest::WrapperRecorder guestRec;  // outlives the device, which reports to it until it goes
  CQVDevice guest;
  Login(guest, guestRec, "guest", "guest1");
  Json::Value none;
  ASSERT_EQ(Query(guest, 1000, none), 0);
  EXPECT_EQ(text, "no_right");
  // Its query read no accounts: the save has nothing to write over and sends nothing.
  EXPECT_EQ(qv_set_param(&guest, UserListEnvelope(2000).c_str(), qvwrapper::WriteJsonText(users).c_str()), -1);
  guest.logout();
}

}  // namespace
