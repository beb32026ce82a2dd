// Local playback sessions on record files downloaded from the simulator: a
// list of files of different containers plays in its order, each frame
// once, to its end; one file plays when "file name" is given; failures to
// open, over-long paths and empty lists are refused with their codes and
// log lines; play modes and seeks reach the player.
#include <gtest/gtest.h>

#include <list>

#include "support/TempDir.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/sessions/local_playback.h"

using namespace sessiontest;

namespace {

const int64_t kMay20At12 = Utc(2024, 5, 20, 12, 0, 0);  // channel 2, 5 s

// The simulator only supplies the files here: they are downloaded into the temporary directory,
// and the sessions then play from disk without a device in their parameters.
class LocalPlayback : public SessionSimTest {
 protected:
  void SetUp() override {
    StartSim();
    ASSERT_TRUE(dir.ok());
  }

  // A record file of [from, to) of a channel's recording, downloaded.
  std::string Download(uint32_t channel, int64_t day, int64_t from, int64_t to, const std::string& name) {
    // A failed download is recorded but the path is still returned, because the fatal gtest
    // assertions can only be used in functions that return void.
    const std::string path = dir.file(name);
    EXPECT_TRUE(DownloadSpan(channel, day, from, to, path));
    return path;
  }

  // The returned parameters point into `texts`. A std::list never moves its elements, so the
  // pointers from earlier calls stay valid while more requests are added.
  _local_playback_param_ Param(const std::string& json, TextLog& log) {
    texts.push_back(json);
    _local_playback_param_ p{};
    p.json = texts.back().c_str();
    p.playback_callback = &TextLog::On;
    p.user = &log;
    return p;
  }
  _local_playback_param_ Param(const Json::Value& request, TextLog& log) {
    return Param(qvwrapper::WriteJsonText(request), log);
  }

  // Times go in as whole seconds and are written as microseconds: 2024-05-20 12:00:01 UTC is
  // 1716206401 and becomes 1716206401000000, which needs the 64-bit type.
  static Json::Value Item(const std::string& path, int64_t from, int64_t to) {
    Json::Value item;
    item["path"] = path;
    item["begin time"] = Json::UInt64(uint64_t(from) * 1000000);
    item["end time"] = Json::UInt64(uint64_t(to) * 1000000);
    return item;
  }

  // A failed assertion here leaves only this helper and the calling test goes on. The log is
  // passed on by address, so it must outlive the playing.
  static void ShowPictures(base_instance* session, PictureLog& pictures) {
    PictureCallbackParam shown{};
    shown.callback = &PictureLog::On;
    shown.user = &pictures;
    ASSERT_EQ(QVPlayRegisterPictureCallback(session->player(), &shown), 0);
  }

  qvtest::TempDir dir;
  std::list<std::string> texts;
};

}  // namespace

TEST_F(LocalPlayback, AListPlaysInItsOrderToItsEnd) {
  wraptest::LogCapture lines;
  // The list order is not the order of time: the second file is from 20 May, the third from 1 May
  // again. A player that sorted by time would show channel 0 before channel 2 and fail the
  // comparison below.
  const std::string first = Download(1, Utc(2024, 5, 1), kMay1At8 + 2, kMay1At8 + 5, "first.mp4");
  const std::string second = Download(2, Utc(2024, 5, 20), kMay20At12 + 1, kMay20At12 + 3, "second.avi");
  const std::string third = Download(0, Utc(2024, 5, 1), kMay1At8 + 6, kMay1At8 + 8, "third.rf");  // private format
  Json::Value request;
  request["file list"].append(Item(first, kMay1At8 + 2, kMay1At8 + 5));
  request["file list"].append(Item(second, kMay20At12 + 1, kMay20At12 + 3));
  request["file list"].append(Item(third, kMay1At8 + 6, kMay1At8 + 8));
  request["sync play"] = true;  // started below, once the pictures are watched
  TextLog& log = NewLog();
  PictureLog pictures;
  const _local_playback_param_ p = Param(request, log);
  base_instance* session = CQVDevice::start_local_playback(&p);
  ASSERT_NE(session, nullptr);
  ShowPictures(session, pictures);
  // The pictures must be watched before the start, since the comparison below begins with the very
  // first frame of the first file.
  ASSERT_EQ(QVPlayStartPlay(session->player()), 0);
  // The speed changes may alter the pace only; the comparison still asks for every frame once.
  ASSERT_EQ(session->set_play_mode(R"({"operation type": "4 times slower"})"), 0);
  ASSERT_EQ(session->set_play_mode(R"({"operation type": "2 times faster"})"), 0);
  ASSERT_GE(log.WaitForStatus("file play end", kWaitMs), 0);
  // Every frame of each file once, the files one after the other; the last
  // picture may show after the end was reported.
  struct Run {
    uint32_t channel;
    int64_t from, to;
  };
  const Run runs[] = {
      {1, kMay1At8 + 2, kMay1At8 + 5}, {2, kMay20At12 + 1, kMay20At12 + 3}, {0, kMay1At8 + 6, kMay1At8 + 8}};
  std::vector<std::pair<int, uint64_t>> want, got;
  // The end of each span is excluded, so a frame stamped exactly `to` is not expected. The runs
  // follow each other without sorting, as in the list.
  for (const Run& r : runs)
    for (int64_t us = r.from * 1000000; us < r.to * 1000000; us += kFrameUs)
      want.push_back({int(r.channel), uint64_t(us)});
  EXPECT_TRUE(qvnettest::WaitUntil([&] { return Distinct(pictures.Pictures()).size() >= want.size(); }, kWaitMs));
  const std::vector<ShownPicture> shown = Distinct(pictures.Pictures());
  for (const ShownPicture& s : shown) got.push_back({s.reading.channel, s.timeUs});
  EXPECT_EQ(got.size(), want.size());
  // The sizes were compared without ending the test, so both bounds are needed. The loop stops at
  // the first difference, because one lost picture shifts all those after it.
  for (size_t i = 0; i < got.size() && i < want.size(); ++i)
    if (got[i] != want[i]) {
      ADD_FAILURE() << "picture " << i << ": channel " << got[i].first << " at " << got[i].second
                    << ", expected channel " << want[i].first << " at " << want[i].second;
      break;
    }
  for (const ShownPicture& s : shown) EXPECT_TRUE(s.reading.ok);
  EXPECT_EQ(CQVDevice::stop_local_playback(session), 0);
  std::vector<std::string> local;
  // The capture has been running since before the downloads, so lines of other calls are filtered
  // out.
  for (const std::string& l : lines.Lines())
    if (l.find("local_playback") != std::string::npos) local.push_back(l);
  EXPECT_EQ(local, (std::vector<std::string>{"[:] call <local_playback start> result:success\n",
                                             "[:] call <local_playback stop> result:success\n"}));
}

TEST_F(LocalPlayback, OneFileBeforeTheListAndTheRequestsThatCannotPlay) {
  const std::string file = Download(3, Utc(2024, 5, 1), kMay1At8, kMay1At8 + 2, "one.mp4");
  wraptest::LogCapture lines;
  TextLog& log = NewLog();
  struct Case {
    Json::Value request;
    int result;  // of the start: 0, or the code of the failure in the log
    const char* line;
  };
  Json::Value both;
  both["file name"] = file;
  both["sync play"] = true;  // started once the pictures are watched
  // This file is never created. A start that tried to open the list could not succeed, so the
  // success expected below shows that "file name" takes precedence.
  both["file list"].append(Item(dir.file("missing.mp4"), 0, 0));
  Json::Value tooLong;
  // The name alone has 264 characters, so it is too long whatever the temporary directory is. In
  // the list below it comes second, behind a playable file, so checking only the first entry would
  // not be enough.
  tooLong["file name"] = dir.file(std::string(260, 'x') + ".mp4");
  Json::Value tooLongInList;
  tooLongInList["file list"].append(Item(file, 0, 0));
  tooLongInList["file list"].append(Item(dir.file(std::string(260, 'x') + ".mp4"), 0, 0));
  Json::Value empty;
  empty["file list"] = Json::Value(Json::arrayValue);
  Json::Value missing;
  missing["file name"] = dir.file("missing.mp4");
  const Case cases[] = {
      {both, 0, "[:] call <local_playback start> result:success\n"},
      {tooLong, -3, "[:] call <local_playback start> error:qv_path_too_long\n"},
      {tooLongInList, -3, "[:] call <local_playback start> error:qv_path_too_long\n"},
      {empty, -1, "[:] call <local_playback start> result:\"file list\" is empty\n"},
      {missing, -8, "[:] call <local_playback start> error:qv_file_not_found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The session is used directly because CQVDevice::start_local_playback returns a pointer, null
    // on failure, and would not show the code.
    local_playback session;
    const _local_playback_param_ p = Param(c.request, log);
    // The log grows across the cases; this count is the position of the first line the coming
    // start writes.
    const size_t before = lines.Lines().size();
    EXPECT_EQ(session.start(&p), c.result);
    ASSERT_GT(lines.Lines().size(), before);
    EXPECT_EQ(lines.Lines()[before], c.line);
    if (c.result != 0) continue;
    // The file of "file name" plays, not the list.
    PictureLog pictures;
    ShowPictures(&session, pictures);
    ASSERT_EQ(QVPlayStartPlay(session.player()), 0);
    ASSERT_GE(log.WaitForStatus("file play end", kWaitMs), 0);
    EXPECT_TRUE(qvnettest::WaitUntil([&] { return Distinct(pictures.Pictures()).size() >= 2 * kFps; }, kWaitMs));
    const std::vector<ShownPicture> shown = Distinct(pictures.Pictures());
    // A fatal check, because front() below needs at least one picture.
    ASSERT_EQ(shown.size(), 2 * kFps);
    EXPECT_EQ(shown.front().timeUs, uint64_t(kMay1At8) * 1000000);
    EXPECT_EQ(shown.front().reading.channel, 3);
    // The file has already reported its end, yet a pause and both seeks are still accepted. An
    // unsupported mode gives -1 and broken JSON gives -3.
    EXPECT_EQ(session.set_play_mode(R"({"operation type": "1 times reverse"})"), -1);
    EXPECT_EQ(session.set_play_mode(R"({"operation type": "pause"})"), 0);
    EXPECT_EQ(session.set_play_mode("{"), -3);
    EXPECT_EQ(session.seek_by_time("2024-05-01 08:00:01"), 0);
    EXPECT_EQ(session.seek_by_key_frame_index(0), 0);
    EXPECT_EQ(session.stop(), 0);
    // A second stop succeeds too, but a seek after it is refused.
    EXPECT_EQ(session.stop(), 0);
    EXPECT_EQ(session.seek_by_time("2024-05-01 08:00:01"), -1);
  }
  EXPECT_EQ(CQVDevice::stop_local_playback(nullptr), -5);
  // The explicit std::string picks the overload: a plain literal converts equally well to
  // Json::Value, and the call would be ambiguous.
  const _local_playback_param_ bad = Param(std::string("{\"file name\""), log);
  EXPECT_EQ(CQVDevice::start_local_playback(&bad), nullptr);
}
