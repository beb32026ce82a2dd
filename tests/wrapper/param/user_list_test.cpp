// The device's user list (block 505) and its JSON form, without a device:
// what a read accepts from the records the network SDK hands over (short,
// padded, cut and miscounted records included) and what a write puts into
// them, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/ReportTestUtil.h"
#include "wrapper/params/system/DevUserList.h"

using qvwrapper::DevUserList;
using qvwrapper::ParamBlocks;

namespace {

void PutText(std::vector<uint8_t>& r, size_t at, const std::string& text) {
  std::memcpy(r.data() + at, text.data(), text.size());
}

std::vector<uint8_t> Header(uint32_t count, uint32_t size = 48, size_t bytes = 48) {
  std::vector<uint8_t> h(bytes, 0);
  wraptest::PutU32(h, 0, size);
  if (bytes >= 8) wraptest::PutU32(h, 4, count);
  return h;
}

// A user record: every byte the layout does not name is a distinct marker,
// so a write that touches more than it should shows.
std::vector<uint8_t> User(const std::string& name, const std::string& password, uint8_t admin, uint32_t size = 272,
                          size_t bytes = 272) {
  std::vector<uint8_t> r(bytes, 0);
  for (size_t i = 116; i < bytes; ++i) r[i] = static_cast<uint8_t>(i);
  wraptest::PutU32(r, 0, size);
  if (bytes >= 112) {
    PutText(r, 4, name);
    PutText(r, 40, password);
    PutText(r, 56, password);
    PutText(r, 72, password);
    r[108] = 1;
    r[109] = admin;
  }
  if (bytes >= 116) wraptest::PutU32(r, 112, 0x01020304);
  return r;
}

ParamBlocks TwoUsers() {
  ParamBlocks b;
  b.item = Header(2);
  b.elements = {User("admin", "58213796", 1), User("guest", "guest1", 0)};
  return b;
}

Json::Value Parse(const std::string& text) {
  Json::Value v;
  EXPECT_TRUE(qvwrapper::ParseJsonText(text.c_str(), v)) << text;
  return v;
}

TEST(DevUserListRead, RecordsAsTheyArrive) {
  struct Case {
    const char* name;
    std::function<void(ParamBlocks&)> change;
    bool ok;
    size_t users;
  };
  const Case cases[] = {
      {"two users", [](ParamBlocks&) {}, true, 2},
      {"header cut short", [](ParamBlocks& b) { b.item = Header(2, 48, 6); }, false, 0},
      {"header padded from a shorter record", [](ParamBlocks& b) { b.item = Header(2, 20); }, false, 0},
      {"more users counted than came", [](ParamBlocks& b) { b.item = Header(3); }, false, 0},
      {"a count past the layout's limit", [](ParamBlocks& b) { b.item = Header(0xFFFFFFFF); }, false, 0},
      {"fewer counted than came", [](ParamBlocks& b) { b.item = Header(1); }, true, 1},
      {"no users", [](ParamBlocks& b) { b = ParamBlocks{Header(0), {}}; }, true, 0},
      {"a record cut short", [](ParamBlocks& b) { b.elements[1] = User("guest", "x", 0, 272, 100); }, false, 0},
      {"a record padded from a shorter one", [](ParamBlocks& b) { b.elements[1] = User("guest", "x", 0, 200); }, false, 0},
      {"a longer record, cut to the layout", [](ParamBlocks& b) { b.elements[1] = User("guest", "x", 0, 400); }, true, 2},
      {"an empty record", [](ParamBlocks& b) { b.elements[0].clear(); }, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamBlocks blocks = TwoUsers();
    c.change(blocks);
    Json::Value users;
    EXPECT_EQ(DevUserList::ToJson(blocks, users), c.ok);
    if (!c.ok) continue;
    ASSERT_TRUE(users.isArray());
    EXPECT_EQ(users.size(), c.users);
    EXPECT_EQ(blocks.elements.size(), c.users) << "what a write sends back";
  }
}

TEST(DevUserListRead, NamesAreBoundedAndPasswordsNeverReadOut) {
  ParamBlocks blocks = TwoUsers();
  // A name that fills its field has no NUL: the password after it is not
  // part of it.
  PutText(blocks.elements[1], 4, std::string(36, 'n'));
  Json::Value users;
  ASSERT_TRUE(DevUserList::ToJson(blocks, users));
  EXPECT_EQ(users[0]["UserName"].asString(), "admin");
  EXPECT_EQ(users[1]["UserName"].asString(), std::string(36, 'n'));
  for (const Json::Value& user : users) {
    for (const char* key : {"Password", "Password2", "c32Password"}) {
      ASSERT_TRUE(user[key].isString()) << key;
      EXPECT_EQ(user[key].asString(), "") << key;
    }
  }
  EXPECT_EQ(users[0]["ISAdmin"].asInt(), 1);
  EXPECT_EQ(users[1]["ISAdmin"].asInt(), 0);
  EXPECT_EQ(users[0]["Enable"].asInt(), 1);
  EXPECT_EQ(users[0]["UserSetRight"].asUInt(), 0x01020304u);
  EXPECT_EQ(qvwrapper::WriteJsonText(users).find("58213796"), std::string::npos);
}

TEST(DevUserListWrite, ChangesOnlyWhatTheElementsSay) {
  struct Case {
    const char* name;
    const char* json;
    bool ok;
    // Bytes of user 0 expected to change: offset and the text written there.
    std::vector<std::pair<size_t, std::string>> written;
  };
  const Case cases[] = {
      {"the login dialog's change", R"([{"UserName":"admin","Password":"n3w","Password2":"n3w"},{}])", true,
       {{40, std::string("n3w\0\0\0\0\0", 8)}, {56, std::string("n3w\0\0\0\0\0", 8)}}},
      {"the long-password field", R"([{"c32Password":"abcdefghijklmnopqrstuvwxyz012345"},{}])", true,
       {{72, "abcdefghijklmnopqrstuvwxyz012345"}}},
      {"empty passwords and a missing name keep the record", R"([{"Password":"","c32Password":""},{}])", true, {}},
      {"the list as read, passwords empty", R"([{"UserName":"admin","Password":"","Password2":"","Enable":1,"ISAdmin":1,"UserSetRight":16909060},{"UserName":"guest"}])", true, {}},
      {"a short password one byte too long", R"([{"Password":"0123456789abcdef"},{}])", false, {}},
      {"a long password one byte too long", R"([{"c32Password":"abcdefghijklmnopqrstuvwxyz0123456"},{}])", false, {}},
      {"a NUL inside a password", R"([{"Password":"ab\u0000cd"},{}])", false, {}},
      {"a password that is no text", R"([{"Password":1234},{}])", false, {}},
      {"another user's name", R"([{"UserName":"guest","Password":"n3w"},{}])", false, {}},
      {"one element too few", R"([{"Password":"n3w"}])", false, {}},
      {"one element too many", R"([{},{},{}])", false, {}},
      {"an element that is no object", R"([[],{}])", false, {}},
      {"not a list", R"({"Password":"n3w"})", false, {}},
      {"a flag out of range", R"([{"Enable":256},{}])", false, {}},
      {"a negative flag", R"([{"ISAdmin":-1},{}])", false, {}},
      {"rights out of range", R"([{"UserSetRight":4294967296},{}])", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamBlocks blocks = TwoUsers();
    Json::Value read;
    ASSERT_TRUE(DevUserList::ToJson(blocks, read));
    const ParamBlocks before = blocks;
    ASSERT_EQ(DevUserList::FromJson(Parse(c.json), blocks), c.ok);
    if (!c.ok) continue;
    std::vector<uint8_t> expected = before.elements[0];
    for (const auto& w : c.written) std::memcpy(expected.data() + w.first, w.second.data(), w.second.size());
    EXPECT_EQ(blocks.elements[0], expected);
    EXPECT_EQ(blocks.elements[1], before.elements[1]);
    EXPECT_EQ(blocks.item, before.item);
  }
}

TEST(DevUserListWrite, NumbersAndRecordsThatCannotBeWrittenBack) {
  ParamBlocks blocks = TwoUsers();
  Json::Value read;
  ASSERT_TRUE(DevUserList::ToJson(blocks, read));
  ASSERT_TRUE(DevUserList::FromJson(Parse(R"([{"Enable":0,"ISAdmin":0,"UserSetRight":7},{}])"), blocks));
  EXPECT_EQ(blocks.elements[0][108], 0);
  EXPECT_EQ(blocks.elements[0][109], 0);
  uint32_t rights = 0;
  std::memcpy(&rights, blocks.elements[0].data() + 112, 4);
  EXPECT_EQ(rights, 7u);

  // A record longer than the layout was read only in part: writing it back
  // would lose the device's tail.
  ParamBlocks longer = TwoUsers();
  longer.elements[1] = User("guest", "guest1", 0, 400);
  ASSERT_TRUE(DevUserList::ToJson(longer, read));
  EXPECT_FALSE(DevUserList::FromJson(Parse(R"([{"Password":"n3w"},{}])"), longer));
}

}  // namespace
