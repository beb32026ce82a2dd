// Downloads through the device object against the simulator: a file a day
// search found, whole or over a span of its channel, written as MP4 and AVI
// that ffprobe reads with the recording's frame count, with progress texts
// and the device's refusals and failures; the index must come from a
// search of the same device, and a file name that does not fit a local path
// is refused rather than cut.
#include <gtest/gtest.h>

#include <filesystem>

#include "sdk/net/record/RecordTestUtil.h"
#include "support/TempDir.h"
#include "wrapper/SessionTestSupport.h"

using namespace qvnet;

using namespace sessiontest;

namespace {

class RecordDownloadSession : public SessionSimTest {
 protected:
  void SetUp() override {
    StartSim();
    ASSERT_TRUE(dir.ok());
  }
  std::vector<Json::Value> SearchMay1(CQVDevice& on, uint32_t channel, bool detailInfo) {
    return SearchDay(on, channel, Utc(2024, 5, 1), detailInfo);
  }

  static std::string Request(int32_t index, const std::string& file, const char* begin = nullptr,
                             const char* end = nullptr) {
    Json::Value r;
    r["index"] = index;
    r["file name"] = file;
    if (begin != nullptr) r["begin time"] = begin;
    if (end != nullptr) r["end time"] = end;
    return qvwrapper::WriteJsonText(r);
  }

  // Waits for "download close" and stops the session; the status texts.
  std::vector<std::string> Finish(base_instance* download, const TextLog& log) {
    EXPECT_GE(log.WaitForStatus("download close", kWaitMs), 0);
    EXPECT_EQ(device.stop_download(download), 0);
    return log.Statuses();
  }

  void ExpectFile(const std::string& path, const char* container, size_t frames) {
    SCOPED_TRACE(path);
    const recordtest::Probe probe = recordtest::ProbeFile(path);
    ASSERT_TRUE(probe.ok);
    EXPECT_NE(probe.format.find(container), std::string::npos) << probe.format;
    EXPECT_EQ(probe.frames, static_cast<long>(frames));
  }

  qvtest::TempDir dir;
};

}  // namespace

TEST_F(RecordDownloadSession, ByFileWritesTheWholeRecordingInEitherItemForm) {
  struct Case {
    bool detailInfo;
    const char* name;
    const char* container;
  };
  const Case cases[] = {{true, "by-file.mp4", "mp4"}, {false, "by-file.avi", "avi"}};
  const int64_t begin = Utc(2024, 5, 1, 8, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Json::Value> files = SearchMay1(device, 1, c.detailInfo);
    ASSERT_EQ(files.size(), 3u);
    ASSERT_EQ(files[0]["time"].asString(), TimeText(begin) + " - " + TimeText(begin + 10));
    TextLog& log = NewLog();
    base_instance* download =
        device.start_download_by_file(Request(files[0]["index"].asInt(), dir.file(c.name)).c_str(), &TextLog::On, &log);
    ASSERT_NE(download, nullptr);
    const std::vector<std::string> statuses = Finish(download, log);
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses[statuses.size() - 2], "download ok");
    EXPECT_EQ(statuses.back(), "download close");
    // Progress from the start, never backwards.
    uint32_t last = 0;
    for (const Json::Value& v : log.Texts())
      if (v["status"] == "download percent") {
        EXPECT_GE(v["percent"].asUInt(), last);
        last = v["percent"].asUInt();
      }
    EXPECT_LE(last, 100u);
    EXPECT_EQ(statuses.front(), "download percent");
    ExpectFile(dir.file(c.name), c.container,
               sim->RecordedFrames(1, 0, begin * 1000000, (begin + 10) * 1000000).size());
    EXPECT_TRUE(log.AllParsed());
  }
}

TEST_F(RecordDownloadSession, ByTimeWritesTheSpanOfTheFilesChannel) {
  const std::vector<Json::Value> files = SearchMay1(device, 2, true);
  ASSERT_EQ(files.size(), 3u);
  const int64_t from = Utc(2024, 5, 1, 8, 0, 3), to = Utc(2024, 5, 1, 8, 0, 7);
  TextLog& log = NewLog();
  base_instance* download = device.start_download_by_time(
      Request(files[0]["index"].asInt(), dir.file("span.mp4"), TimeText(from).c_str(), TimeText(to).c_str()).c_str(),
      &TextLog::On, &log);
  ASSERT_NE(download, nullptr);
  Finish(download, log);
  // From the key frame at 08:00:03 to the end of the span.
  ExpectFile(dir.file("span.mp4"), "mp4", sim->RecordedFrames(2, 0, from * 1000000, to * 1000000).size());
  EXPECT_EQ(sim->RecordedFrames(2, 0, from * 1000000, to * 1000000).size(), 4 * kFps);
}

TEST_F(RecordDownloadSession, OnlyThisDevicesSearchesNameFilesAndNamesMustFit) {
  wraptest::LogCapture lines;
  wraptest::WrapperRecorder otherRec;
  CQVDevice other;
  Login(other, otherRec);
  const std::vector<Json::Value> mine = SearchMay1(device, 0, false);
  const std::vector<Json::Value> theirs = SearchMay1(other, 0, false);
  ASSERT_FALSE(mine.empty());
  ASSERT_FALSE(theirs.empty());
  TextLog& log = NewLog();
  EXPECT_EQ(
      device.start_download_by_file(Request(theirs[0]["index"].asInt(), dir.file("x.mp4")).c_str(), &TextLog::On, &log),
      nullptr);
  EXPECT_EQ(device.start_download_by_file("{\"index\": ", &TextLog::On, &log), nullptr);
  const int32_t index = mine[0]["index"].asInt();
  const std::string longName = dir.file(std::string(300, 'n') + ".mp4");
  EXPECT_EQ(device.start_download_by_file(Request(index, longName).c_str(), &TextLog::On, &log), nullptr);
  EXPECT_EQ(device.start_download_by_file(Request(index, "").c_str(), &TextLog::On, &log), nullptr);
  EXPECT_EQ(device.session_count(), 1u);  // the search
  // Nothing was written and nothing was asked of the device.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  for (const devsim::LogEntry& e : sim->Log().Snapshot()) EXPECT_NE(e.head.MsgType, 131);
  EXPECT_EQ(log.Count(), 0u);
  std::vector<std::string> errors;
  for (const std::string& l : lines.Lines())
    if (l.find("download_record") != std::string::npos) errors.push_back(l);
  EXPECT_EQ(errors.size(), 2u);
  for (const std::string& l : errors) EXPECT_NE(l.find("error:qv_invalid_file_name"), std::string::npos) << l;
  other.logout();
}

TEST_F(RecordDownloadSession, RefusalsAndFailuresOfTheDeviceReachTheApplication) {
  const std::vector<Json::Value> files = SearchMay1(device, 0, false);
  ASSERT_FALSE(files.empty());
  struct Case {
    const char* command;
    const char* status;
  };
  // A device that closes the socket time after time ends in a failure, not
  // in a finished file.
  const Case cases[] = {{"refuse 131 68", "not enough bandwidth"},
                        {"refuse 131 325", "hdd format"},
                        {"cut-after 10 6", "download failed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(sim->Command(c.command), "ok");
    TextLog& log = NewLog();
    base_instance* download = device.start_download_by_file(
        Request(files[0]["index"].asInt(), dir.file("f.mp4")).c_str(), &TextLog::On, &log);
    ASSERT_NE(download, nullptr);
    EXPECT_GE(log.WaitForStatus(c.status, kWaitMs), 0);
    EXPECT_EQ(device.stop_download(download), 0);
    for (const std::string& s : log.Statuses()) EXPECT_NE(s, "download close");
  }
}
