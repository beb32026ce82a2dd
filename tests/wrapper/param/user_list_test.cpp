// Page 505, the device's user accounts, against a device stand-in
// (ParamTestDevice): the Part's layout read and written byte for byte, the
// masked answer and the password keys it keeps, the two save checks, the
// rights of account 0, and the password change of account 0. Rows marked
// mended where the page does the sound thing instead of what the pages did.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "wrapper/ParamPageBed.h"
#include "wrapper/params/system/SysParamUSer.h"

using namespace qvwrapper;
using namespace wraptest;

namespace user_list_test {

// The page with the login password the test sets.
class UsersOnStandIn : public SysParamUSer {
 public:
  // Matches the short password UsersBed gives account 0, but the two are set apart: changing the
  // block does not change what CheckCurPsw is compared with.
  std::string loginPassword = "admin1";

 protected:
  bool IsLoginPassword(const std::string& text) const override { return text == loginPassword; }
};

// Clears the whole field first so no tail of a longer old text survives. Text that fills or
// exceeds the field is cut with no terminating zero. The caller keeps at + bytes inside the block.
void PutText(std::vector<uint8_t>& block, size_t at, size_t bytes, const std::string& text) {
  std::memset(block.data() + at, 0, bytes);
  std::memcpy(block.data() + at, text.data(), std::min(bytes, text.size()));
}

// A full field has no terminator, as with "n3w-pw12" in 8 bytes, so the search stops at the
// field's end and the whole field is the text.
std::string TextAt(const std::vector<uint8_t>& block, size_t at, size_t bytes) {
  const auto* p = reinterpret_cast<const char*>(block.data() + at);
  const void* nul = std::memchr(p, 0, bytes);
  return std::string(p, nul ? static_cast<const char*>(nul) - p : bytes);
}

// Three accounts with names and passwords in the layout's places.
struct UsersBed : PageBed<UsersOnStandIn> {
  UsersBed() : PageBed(505, 3) {
    const char* names[] = {"admin", "viewer", "guest"};
    for (size_t i = 0; i < 3; ++i) {
      auto& b = device.items[i];
      // Both short fields get the same text, "admin1" for account 0, which is also the default
      // login password above.
      PutText(b, 8, 8, std::string(names[i]) + "1");
      PutText(b, 16, 8, std::string(names[i]) + "1");
      PutText(b, 24, 10, names[i]);
      // The third account has no long password, which gives the rows an empty field beside two
      // filled ones.
      PutText(b, 80, 32, i == 2 ? "" : std::string(names[i]) + "-long");
      PutText(b, 112, 32, names[i]);
    }
  }
  // For requests that answer with JSON; a request that cannot be parsed answers the bare text
  // "err", so that case calls QueryAll directly.
  Json::Value QueryWith(const std::string& request) { return ParsedJson(page.QueryAll(request)); }
};

// Each row is a name, the mended mark and a body. Each body builds its own UsersBed, so saves and
// stored blocks never carry over between rows.
TEST(UserListPage, MaskedAnswersAndTheirSaves) {
  RunTable({
      {"a query holds no stored password; its answer saved back sends the blocks as they were", false,
       [] {
         UsersBed bed;
         const Json::Value v = bed.Query();
         ASSERT_EQ(v.size(), 3u);
         // The whole answer is searched, not just the password keys, so a password under an
         // unexpected key fails too.
         const std::string text = WriteFastJsonText(v);
         for (const char* secret : {"admin1", "viewer1", "admin-long"}) EXPECT_EQ(text.find(secret), std::string::npos);
         // The mask does not give away the length: the six characters of "admin1" come back as
         // eight asterisks.
         EXPECT_EQ(v[0]["Password"].asString(), "********");
         EXPECT_EQ(v[0]["c32Password"].asString(), "*************");
         EXPECT_EQ(v[0]["IsHavePsw"].asInt(), 1);
         // An empty long password is answered empty, not masked, and IsHavePsw follows that field
         // alone: this account still has "guest1" in its short fields.
         EXPECT_EQ(v[2]["c32Password"].asString(), "");
         EXPECT_EQ(v[2]["IsHavePsw"].asInt(), 0);
         EXPECT_EQ(v[1]["bChangedPsw"].asInt(), 0);
         EXPECT_EQ(v[1]["UserName"].asString(), "viewer");
         EXPECT_EQ(v[1]["PreviewChannel_EX"].size(), 8u);
         EXPECT_TRUE(v[1]["PreviewChannel_EX"][0].isMember("item"));
         const auto items = bed.device.items;
         ASSERT_EQ(bed.Save(v), 1);
         // Holds only if the page takes a mask as "keep"; otherwise asterisks would land in bytes
         // 8 to 23 and 80 to 111.
         EXPECT_EQ(bed.SentItems(), items);
         EXPECT_EQ(bed.device.saves.back().header, bed.device.lead);
         EXPECT_TRUE(bed.device.queries.back().header.empty());
       }},
      {"a new long or short password is written whatever bChangedPsw says (the page kept c32Password on 0); only "
       "its bytes change",
       true,
       [] {
         UsersBed bed;
         Json::Value v = bed.Query();
         const auto before = bed.device.items[0];
         // bChangedPsw is still 0 from the query, and the short keys still carry their masks, so
         // just the 32 bytes from 80 may differ.
         v[0]["c32Password"] = "N3w-long-password";
         ASSERT_EQ(bed.Save(v), 1);
         EXPECT_TRUE(SameOutside(bed.SentItems()[0], before, 80, 112));
         EXPECT_EQ(TextAt(bed.SentItems()[0], 80, 32), "N3w-long-password");
         v = bed.Query();
         v[0]["Password"] = v[0]["Password2"] = "n3w-pw12345";
         // Taken again because the first save changed the long field, which would differ from the
         // earlier copy.
         const auto now = bed.device.items[0];
         ASSERT_EQ(bed.Save(v), 1);
         EXPECT_TRUE(SameOutside(bed.SentItems()[0], now, 8, 24));
         EXPECT_EQ(TextAt(bed.SentItems()[0], 8, 8), "n3w-pw12");
         EXPECT_EQ(TextAt(bed.SentItems()[0], 16, 8), "n3w-pw12");
       }},
      {"an absent password key keeps the stored one", false,
       [] {
         UsersBed bed;
         bed.Query();
         const auto items = bed.device.items;
         // Elements match accounts by position, and two elements for three accounts are accepted.
         // The second sets HaveUser, which is byte 35.
         ASSERT_EQ(bed.page.SaveAll("[{\"UserName\":\"admin\"},{\"HaveUser\":1}]"), 1);
         EXPECT_TRUE(SameBytes(bed.SentItems()[0], items[0], 8, 24));
         EXPECT_TRUE(SameBytes(bed.SentItems()[0], items[0], 80, 112));
         EXPECT_EQ(bed.SentItems()[1][35], 1);
       }},
      {"a UserName of 12 characters is stored as its first 10", false,
       [] {
         UsersBed bed;
         bed.Query();
         // The null leaves account 0 alone but holds its place, so the name goes to account 1.
         ASSERT_EQ(bed.page.SaveAll("[null,{\"UserName\":\"twelve-chars\"}]"), 1);
         EXPECT_EQ(TextAt(bed.SentItems()[1], 24, 10), "twelve-cha");
         EXPECT_EQ(bed.Query()[1]["UserName"].asString(), "twelve-cha");
       }},
      {"account 0's rights are never written; another account's are, RTSP in bit 4 of byte 64", false,
       [] {
         UsersBed bed;
         // Set before the query, since a save writes over the blocks last read. The low four bits
         // must survive: 0x0F with bit 4 added gives 0x1F.
         bed.device.items[1][64] = 0x0F;
         bed.Query();
         const auto before = bed.device.items[0];
         ASSERT_EQ(bed.page.SaveAll("[{\"UserSetRight\":0,\"PreviewChannel_EX\":[{\"item\":0}]},"
                                    "{\"UserSetRight\":7,\"UserRtsp\":1,\"PreviewChannel_EX\":[{\"item\":9}]}]"),
                   1);
         EXPECT_EQ(bed.SentItems()[0], before);
         EXPECT_EQ(LeU32(bed.SentItems()[1].data() + 40), 7u);
         EXPECT_EQ(bed.SentItems()[1][64], 0x1F);
         EXPECT_EQ(LeU32(bed.SentItems()[1].data() + 144), 9u);
       }},
  });
}

TEST(UserListPage, ClearOutputAndChecks) {
  RunTable({
      {"nClient other than 165 answers in clear for its own request only (the page kept the mode for every later "
       "query)",
       true,
       [] {
         UsersBed bed;
         const Json::Value clear = bed.QueryWith("{\"nClient\":1}");
         EXPECT_EQ(clear[0]["Password"].asString(), "admin1");
         EXPECT_EQ(clear[0]["c32Password"].asString(), "admin-long");
         EXPECT_FALSE(clear[0].isMember("IsHavePsw"));
         // Asked right after the clear answer, to show that the mode ended with that request.
         EXPECT_EQ(bed.Query()[0]["Password"].asString(), "********");
         EXPECT_EQ(bed.QueryWith("{\"nClient\":165}")[0]["Password"].asString(), "********");
         EXPECT_EQ(bed.QueryWith("{}")[0]["Password"].asString(), "********");
         EXPECT_EQ(bed.page.QueryAll(std::string("not json")), "err");
       }},
      {"with needCheckPswSame a changed long password equal to another account's answers 21, nothing sent", false,
       [] {
         UsersBed bed;
         Json::Value v = bed.Query();
         // Set on the first element, yet it turns the check on for the change in the second.
         v[0]["needCheckPswSame"] = 1;
         v[1]["bChangedPsw"] = 1;
         // Equals account 0's stored long password, while that element carries a mask, so the
         // comparison has to use the stored text.
         v[1]["c32Password"] = "admin-long";
         EXPECT_EQ(bed.Save(v), SysParamUSer::kSamePassword);
         v[1]["c32Password"] = "fresh-one";
         // Now neither text is stored yet: two new passwords in one save are also compared with
         // each other.
         v[2]["bChangedPsw"] = 1;
         v[2]["c32Password"] = "fresh-one";
         EXPECT_EQ(bed.Save(v), SysParamUSer::kSamePassword);
         EXPECT_TRUE(bed.device.saves.empty());
         v[2]["c32Password"] = "another";
         EXPECT_EQ(bed.Save(v), 1);
       }},
      {"CheckCurPsw other than the login password answers 22, nothing sent", false,
       [] {
         UsersBed bed;
         Json::Value v = bed.Query();
         v[0]["CheckCurPsw"] = "admin2";
         EXPECT_EQ(bed.Save(v), SysParamUSer::kWrongCurrentPassword);
         // A number is not converted or ignored; it counts as a wrong password.
         v[0]["CheckCurPsw"] = 5;
         EXPECT_EQ(bed.Save(v), SysParamUSer::kWrongCurrentPassword);
         EXPECT_TRUE(bed.device.saves.empty());
         v[0]["CheckCurPsw"] = "admin1";
         EXPECT_EQ(bed.Save(v), 1);
       }},
      {"no query since login, null, unparsable text or elements of another kind: failure, nothing sent", false,
       [] {
         UsersBed bed;
         // A save needs blocks from an earlier query to write over, so even an empty element fails
         // here.
         EXPECT_EQ(bed.page.SaveAll("[{}]"), 0);
         bed.Query();
         EXPECT_EQ(bed.page.SaveAll("null"), 0);
         EXPECT_EQ(bed.page.SaveAll("[{"), 0);
         EXPECT_EQ(bed.page.SaveAll("[\"x\",{\"bChangedPsw\":1,\"c32Password\":[1]}]"), 0);
         // The duplicate check has to cope with an object where the changed password's text
         // belongs.
         EXPECT_EQ(bed.page.SaveAll("[{\"needCheckPswSame\":1},{\"bChangedPsw\":1,\"c32Password\":{}},7]"), 0);
         // The largest unsigned 64-bit value does not fit a signed integer; it must still count as
         // "not 165" and answer in clear.
         EXPECT_EQ(bed.QueryWith("{\"nClient\":18446744073709551615}")[0]["Password"].asString(), "admin1");
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"ModifyPassword with 12 characters: the first 8 in both short fields, all 12 in the long one, only there",
       false,
       [] {
         UsersBed bed;
         const auto before = bed.device.items;
         // No query comes first, unlike with SaveAll: ModifyPassword reads the blocks itself.
         ASSERT_EQ(bed.page.ModifyPassword("twelve-chars"), 1);
         const auto& sent = bed.SentItems();
         EXPECT_EQ(TextAt(sent[0], 8, 8), "twelve-c");
         EXPECT_EQ(TextAt(sent[0], 16, 8), "twelve-c");
         EXPECT_EQ(TextAt(sent[0], 80, 32), "twelve-chars");
         EXPECT_TRUE(SameBytes(sent[0], before[0], 24, 80));
         EXPECT_TRUE(SameBytes(sent[0], before[0], 112, 272));
         EXPECT_EQ(sent[1], before[1]);
         // With the device's query failing, the blocks read by the call above are not reused and
         // the change fails.
         bed.device.queryResult = 0;
         EXPECT_EQ(bed.page.ModifyPassword("x"), 0);
       }},
  });
}

}  // namespace user_list_test
