// What the parameter transactions and commands write to the SDK's log.
#include <gtest/gtest.h>

#include "ParamTestUtil.h"
#include "support/TempDir.h"
#include "sdk/net/NetTestSupport.h"
#include "sdk/net/QVNet.h"

using namespace qvnet;

using namespace paramtest;

namespace {
// Serves both as item and as list callback. The records do not matter here, but the query needs
// receivers for them.
void Ignore(const void*, void*) {}
}  // namespace

TEST(ParamLog, QueriesPtzAndParsersWriteTheirLines) {
  qvtest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("QVNetLog.txt");
  QVNetLogParam logParam = qvnettest::MakeLogParam(path, {QVNetLogLoginStatus, QVNetLogMsgStatus, QVNetLogFrameData});
  QVNetInitLog(&logParam);
  ASSERT_TRUE(QVNetLogFileOpen());
  {
    // The device lives in this inner block so that it is gone before the globals are reset and the
    // log is read. Its item has 8 bytes while the query asks for 16, and the expected lines show
    // the caller's 16.
    Device dev("[param 7]\nitem = " + Hex(Block(8, 1)) + "\nlist = " + Hex(Block(12, 2)) + "\n");
    ASSERT_TRUE(dev.LoggedIn());
    QVNetQueryParamReq query{};
    query.paramType = 7;
    query.itemSize = 16;
    query.itemCallback = &Ignore;
    query.listElementSize = 12;
    query.listCallback = &Ignore;
    ASSERT_EQ(QVNetQueryParam(dev.Conn(), &query), 1);
    QVNetPTZBody body{};
    body.flag = 9;
    ASSERT_EQ(QVNetPTZControl(dev.Conn(), 21, &body), 1);
  }
  qvnettest::ResetNetGlobals();
  const std::string log = qvnettest::ReadFile(path);
  // Each text must occur somewhere in the log, in any order. On a miss the whole log is printed to
  // show what was written instead.
  for (const char* line : {"type=7 size=16 listsize=12\n", "---get paramters paramSize=16 listParamSize=12\n",
                           "---get paramters count=1 rspListElementSize=12 rspListParamSize=12\n",
                           "*****get paramters true\n", "PTZ MsgType=101, MsgSubType=21, flag=9\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
}
