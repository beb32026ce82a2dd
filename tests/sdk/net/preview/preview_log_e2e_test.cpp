// The preview topic of the SDK's log: one line per status code of a session
// and a line for every 'P' frame that does not follow its predecessor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "PreviewTestUtil.h"
#include "support/TempDir.h"
#include "sdk/net/QVNetStatus.h"

using namespace previewtest;

// Runs one preview of channel 1 with the log switched on, provokes one lost frame, and then
// searches the written file for the expected text.
TEST(PreviewLog, StatusAndLostFrameLines) {
  qvtest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("net.log");
  QVNetLogParam lp{};
  std::snprintf(lp.logPath, sizeof lp.logPath, "%s", path.c_str());
  // The struct starts zeroed, so this is the only switch turned on.
  lp.switches[QVNetLogPreviewStatus] = 1;
  QVNetInitLog(&lp);

  TimeScale scale(10);
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  Connection conn(*sim);
  ASSERT_TRUE(conn.LoggedIn(15000));
  StreamRecorder rec;
  PreviewGuard a(conn.Handle(), PreviewRequest(1, 0, &rec));
  ASSERT_TRUE(rec.WaitForFrames(3, 15000));
  // The damaged 'P' frame never completes, so the next 'P' frame shows a gap: with 5 lost, 6
  // arrives after 4 and is logged.
  sim->Command("drop-pack p");
  // Counted after the command, so the five further frames leave room for the one behind the gap.
  const size_t n = rec.FrameCount();
  ASSERT_TRUE(rec.WaitForFrames(n + 5, 15000));
  // The stop must come before the file is read, because its StreamClosed line is one of those
  // looked for.
  a.Stop();
  QVNetRelease();

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  // The value after 0x is left out of the match, so the text before it and the text behind it are
  // searched for separately.
  const std::string prefix = "dev(127.0.0.1," + std::to_string(sim->Endpoint().port) + ") preview=0x";
  for (const char* line : {" protocol=0, channel=1, type=0, content=0, timepos:0, autoreconnect=1 QVNetMsgPreviewOpenStream\n",
                           " protocol=0, channel=1, type=0, content=0, timepos:0, autoreconnect=1 "
                           "QVNetMsgPreviewOpenStreamSuccess\n",
                           " protocol=0, channel=1, type=0, content=0, timepos:0, autoreconnect=1 "
                           "QVNetMsgPreviewNetworkFrameArrive\n",
                           // the stop clears automatic reconnection before the stream closes
                           " protocol=0, channel=1, type=0, content=0, timepos:0, autoreconnect=0 "
                           "QVNetMsgPreviewStreamClosed\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
  }
  EXPECT_NE(log.find(prefix), std::string::npos) << log;
  EXPECT_NE(log.find("======lost frame: preview=0x"), std::string::npos) << log;
  EXPECT_NE(log.find(" ip:127.0.0.1 port:" + std::to_string(sim->Endpoint().port) + " channel:1 FrameNo:"),
            std::string::npos)
      << log;
}
