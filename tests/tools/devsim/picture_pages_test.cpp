// The simulator's picture pages: which texts it takes for a page request
// (as the client writes them, indented, or compact), its Base64, and the
// commands that set and list its answers.
#include <gtest/gtest.h>

#include <memory>

#include "devsim/DevSimPicturePages.h"
#include "tools/devsim/SimStart.h"

namespace {

using devsim::PicturePageRequest;

// Checks which texts the simulator takes for a picture page request, its Base64 encoding, and the
// control commands around page results. The first three tests call the parser and the encoder
// directly; the last one starts a simulator and talks to it through Command. This text is the
// indented form of a request, with its fields in alphabetical order.
const char* const kIndented = R"({
    "data": {
        "Channel": [
            0,
            3
        ],
        "EndTime": "2024-05-01 23:59:59",
        "MsgId": "PicPlayBack",
        "PicEndIndex": 90,
        "PicStartIndex": 60,
        "StartTime": "2024-05-01 00:00:00",
        "TypeBits": 4294967295
    },
    "msgType": "PIC_getPicture"
}
)";

TEST(PicturePages, ReadsTheRequestAsTheClientWritesIt) {
  PicturePageRequest request;
  // TypeBits is 2^32 - 1, above the signed 32-bit range, and must not make the parse fail.
  ASSERT_TRUE(devsim::ParsePicturePageRequest(kIndented, request));
  EXPECT_EQ(request.channels, (std::vector<uint32_t>{0, 3}));
  EXPECT_EQ(request.firstIndex, 60);
  EXPECT_EQ(request.endIndex, 90);
  EXPECT_EQ(request.startTime, "2024-05-01 00:00:00");
  EXPECT_EQ(request.endTime, "2024-05-01 23:59:59");
}

TEST(PicturePages, OtherTextsAreNoRequest) {
  struct Case {
    const char* name;
    const char* text;
    bool request;
  };
  // The compact row shows what a request can do without: its channel list is empty, it has no
  // times, and its MsgId only contains PicPlayBack. Most other rows spoil a single field of an
  // otherwise acceptable request.
  const Case cases[] = {
      {"compact", R"({"msgType":"PIC_getPicture","data":{"MsgId":"xPicPlayBack","Channel":[],"PicStartIndex":0,"PicEndIndex":30}})", true},
      {"another type", R"({"msgType":"PIC_setPicture","data":{"MsgId":"PicPlayBack","Channel":[0],"PicStartIndex":0,"PicEndIndex":30}})", false},
      {"another message", R"({"msgType":"PIC_getPicture","data":{"MsgId":"VMS","Channel":[0],"PicStartIndex":0,"PicEndIndex":30}})", false},
      {"no end index", R"({"msgType":"PIC_getPicture","data":{"MsgId":"PicPlayBack","Channel":[0],"PicStartIndex":0}})", false},
      {"channel no list", R"({"msgType":"PIC_getPicture","data":{"MsgId":"PicPlayBack","Channel":0,"PicStartIndex":0,"PicEndIndex":30}})", false},
      {"negative channel", R"({"msgType":"PIC_getPicture","data":{"MsgId":"PicPlayBack","Channel":[-1],"PicStartIndex":0,"PicEndIndex":30}})", false},
      {"face text", R"({"msgType":"VMS_getFaceGroup","data":{"MsgId":"VMS_1"}})", false},
      {"not json", "heartbeat", false},
  };
  for (const Case& c : cases) {
    PicturePageRequest request;
    EXPECT_EQ(devsim::ParsePicturePageRequest(c.text, request), c.request) << c.name;
  }
}

TEST(PicturePages, Base64) {
  struct Case {
    std::string bytes, text;
  };
  // The lengths cover both paddings and none. For ff fe the bits split into 63, 63 and 56, the
  // last filled up with two zero bits, which gives "//4" and one "=".
  for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                        Case{"foob", "Zm9vYg=="}, Case{"foobar", "Zm9vYmFy"}, Case{"\xff\xfe", "//4="}}) {
    EXPECT_EQ(devsim::Base64(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())), c.text) << c.text;
  }
}

TEST(PicturePages, ResultCommand) {
  auto sim = devsimtest::StartSim("[user admin]\npassword=devsim\n");
  ASSERT_TRUE(sim);
  // The command needs a whole number: nothing, a letter, a fraction and a lone minus are refused.
  // Only the start of the reply is compared.
  for (const char* bad : {"pic-page-result", "pic-page-result x", "pic-page-result 1.5", "pic-page-result -"})
    EXPECT_EQ(sim->Command(bad).rfind("error", 0), 0u) << bad;
  EXPECT_EQ(sim->Command("pic-page-result -3"), "ok");
  EXPECT_EQ(sim->Command("pic-page-result 0"), "ok");
  // Setting a result adds no entry to the list; no page has been requested yet.
  EXPECT_EQ(sim->Command("pic-pages"), "ok 0");
}

}  // namespace
