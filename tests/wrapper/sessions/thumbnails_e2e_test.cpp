// Thumbnail sessions against the simulator: the remote session lists a
// day's recordings of a channel and then reports one picture file per
// recording, each a JPEG (or PNG) of that channel with its colour; two
// recordings that begin at the same second keep their own indexes and
// files; the reverse order numbers the last recording first. The local
// session hands out PNG pictures of a downloaded record file at the times
// asked for. Bad requests and null sessions answer their codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "sdk/net/picture/PictureTestUtil.h"
#include "support/TempDir.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/sessions/remote_playback_thumbnails.h"

using namespace qvnet;

using namespace sessiontest;

namespace {

// Channel 1 records at 2024-05-22 12:00:00 for 5 s as types 1 and 2, which
// the device lists as two items of the same span, one per type.
const std::string kSameStart = "recording = 1 2024-05-22 12:00:00 5 3\nitem_per_type = 1\n";

// What a local thumbnail session hands out: pictures and status texts.
class ThumbnailSink {
 public:
  static void On(unsigned char* picture, unsigned length, const char* json, void* user) {
    auto* self = static_cast<ThumbnailSink*>(user);
    std::lock_guard<std::mutex> lock(self->m_lock);
    if (picture != nullptr) self->m_pictures.emplace_back(picture, picture + length);
    if (json != nullptr) self->m_statuses.push_back(json);
    self->m_cond.notify_all();
  }
  bool WaitForPictures(size_t count, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_pictures.size() >= count; });
  }
  std::vector<std::vector<uint8_t>> Pictures() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pictures;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cond;
  std::vector<std::vector<uint8_t>> m_pictures;
  std::vector<std::string> m_statuses;
};

class Thumbnails : public SessionSimTest {
 protected:
  void SetUp() override {
    StartSim(SessionSimConfig(2, true, "[records]\n" + kSameStart));
    ASSERT_TRUE(dir.ok());
  }

  std::string RemoteRequest(uint32_t channel, int64_t day, const std::string& pictureType, bool reverse) {
    Json::Value request;
    request["file directory"] = dir.file("thumbs" + std::to_string(requests++));
    request["picture type"] = pictureType;
    request["reverse callback"] = reverse;
    request["channel"] = channel;
    request["record type"] = 0;
    request["stream type"] = "main stream";
    request["begin time"] = TimeText(day);
    request["end time"] = TimeText(day + 86399);
    return qvwrapper::WriteJsonText(request);
  }

  // Runs a remote session to its end: the day list, then the pictures.
  void RunRemote(const std::string& json, Json::Value& dayList, std::vector<Json::Value>& pictures) {
    TextLog& log = NewLog();
    void* session = qv_start_playback_thumbnails(&device, json.c_str(), &TextLog::On, &log);
    ASSERT_NE(session, nullptr);
    const int end = log.WaitForNull(kWaitMs);
    ASSERT_GE(end, 1);
    EXPECT_EQ(qv_stop_playback_thumbnails(session), 0);
    EXPECT_EQ(device.session_count(), 0u);
    const std::vector<Json::Value> texts = log.Texts();
    dayList = texts[0];
    pictures.assign(texts.begin() + 1, texts.begin() + end);
    EXPECT_TRUE(log.AllParsed());
  }

  qvtest::TempDir dir;
  int requests = 0;
};

}  // namespace

TEST_F(Thumbnails, RemoteSessionListsTheDayThenOnePictureOfTheChannelPerRecording) {
  Json::Value dayList;
  std::vector<Json::Value> pictures;
  RunRemote(RemoteRequest(1, Utc(2024, 5, 22), "jpeg", false), dayList, pictures);
  ASSERT_EQ(dayList["callback type"].asString(), "day search");
  const Json::Value& entries = dayList["detail info"];
  ASSERT_EQ(entries.size(), 2u);
  // Both begin at the same second; each has its own index, and a picture
  // that names it with its own recording's size and type.
  EXPECT_EQ(entries[0]["time"].asString(), "2024-05-22 12:00:00 - 2024-05-22 12:00:05");
  EXPECT_EQ(entries[1]["time"], entries[0]["time"]);
  EXPECT_EQ(entries[0]["type"].asInt(), 1);
  EXPECT_EQ(entries[1]["type"].asInt(), 2);
  EXPECT_EQ(entries[1]["index"].asInt(), entries[0]["index"].asInt() + 1);
  ASSERT_EQ(pictures.size(), 2u);
  std::set<int> indexes;
  std::set<std::string> files;
  const devsim::DevSimConfig& cfg = sim->Config();
  for (const Json::Value& picture : pictures) {
    EXPECT_EQ(picture["callback type"].asString(), "thumbnail search");
    ASSERT_EQ(picture["detail info"].size(), 1u);
    const Json::Value& entry = picture["detail info"][0];
    indexes.insert(entry["index"].asInt());
    const Json::Value& listed = entries[entry["index"].asInt() - entries[0]["index"].asInt()];
    EXPECT_EQ(entry, listed);
    const std::string path = picture["file name"].asString();
    files.insert(path);
    EXPECT_TRUE(picturetest::ShowsChannel(path, "mjpeg", cfg, 1, -1, cfg.channels[1].sub));
  }
  EXPECT_EQ(indexes.size(), 2u);
  EXPECT_EQ(files.size(), 2u);
}

TEST_F(Thumbnails, ReverseOrderNumbersTheLastRecordingFirst) {
  Json::Value dayList;
  std::vector<Json::Value> pictures;
  RunRemote(RemoteRequest(0, Utc(2024, 5, 1), "png", true), dayList, pictures);
  const Json::Value& entries = dayList["detail info"];
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]["time"].asString().substr(0, 19), "2024-05-01 23:59:50");
  EXPECT_EQ(entries[2]["time"].asString().substr(0, 19), "2024-05-01 08:00:00");
  EXPECT_LT(entries[0]["index"].asInt(), entries[2]["index"].asInt());
  ASSERT_EQ(pictures.size(), 3u);
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i]["detail info"][0]["index"], entries[Json::ArrayIndex(i)]["index"]);
    EXPECT_TRUE(std::filesystem::exists(pictures[i]["file name"].asString()));
  }
}

TEST_F(Thumbnails, RemoteSessionWithBadJsonOrWithoutRecordingsReportsNoPicture) {
  TextLog& log = NewLog();
  EXPECT_EQ(qv_start_playback_thumbnails(&device, "{", &TextLog::On, &log), nullptr);
  EXPECT_EQ(qv_start_playback_thumbnails(nullptr, "{}", &TextLog::On, &log), nullptr);
  EXPECT_EQ(qv_stop_playback_thumbnails(nullptr), -5);
  // A day without recordings (May 2 has one from the night before): the
  // search answers nothing and no fetch starts.
  void* session = qv_start_playback_thumbnails(&device, RemoteRequest(1, Utc(2024, 5, 10), "jpeg", false).c_str(),
                                               &TextLog::On, &log);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(static_cast<remote_playback_thumbnails*>(session)->picture_type(), 5);
  EXPECT_EQ(qv_stop_playback_thumbnails(session), 0);
  session = qv_start_playback_thumbnails(&device, RemoteRequest(1, Utc(2024, 5, 10), "png", false).c_str(),
                                         &TextLog::On, &log);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(static_cast<remote_playback_thumbnails*>(session)->picture_type(), 6);
  EXPECT_EQ(qv_stop_playback_thumbnails(session), 0);
  EXPECT_EQ(log.Count(), 0u) << (log.Count() > 0 ? log.Texts()[0].toStyledString() : std::string());
}

TEST_F(Thumbnails, LocalSessionHandsOutPicturesOfTheFileAtTheTimesAsked) {
  const std::string rf = dir.file("local.rf");
  ASSERT_TRUE(DownloadSpan(3, Utc(2024, 5, 1), kMay1At8, kMay1At8 + 6, rf));
  ThumbnailSink sink;
  Json::Value request;
  request["file name"] = rf;
  request["picture type"] = "png";
  void* job = qv_start_local_playback_thumbnails(qvwrapper::WriteJsonText(request).c_str(), &ThumbnailSink::On, &sink);
  ASSERT_NE(job, nullptr);
  // Times a second apart land on different key frames (one a second).
  for (int64_t s : {1, 3, 5}) EXPECT_EQ(qv_input_local_playback_time(job, uint64_t(kMay1At8 + s) * 1000), 0);
  ASSERT_TRUE(sink.WaitForPictures(3, kWaitMs));
  EXPECT_EQ(qv_stop_local_playback_thumbnails(job), 0);
  const devsim::DevSimConfig& cfg = sim->Config();
  const std::vector<std::vector<uint8_t>> pictures = sink.Pictures();
  for (size_t i = 0; i < pictures.size(); ++i)
    EXPECT_TRUE(picturetest::BytesShowChannel(pictures[i], dir.file("local" + std::to_string(i) + ".png"), "png", cfg,
                                              3, -1, cfg.channels[3].main));
}

TEST_F(Thumbnails, LocalSessionRefusesWhatItCannotOpenAndNullSessions) {
  wraptest::LogCapture lines;
  ThumbnailSink sink;
  EXPECT_EQ(qv_start_local_playback_thumbnails("[", &ThumbnailSink::On, &sink), nullptr);
  Json::Value request;
  request["file name"] = dir.file("missing.mp4");
  EXPECT_EQ(qv_start_local_playback_thumbnails(qvwrapper::WriteJsonText(request).c_str(), &ThumbnailSink::On, &sink),
            nullptr);
  EXPECT_EQ(qv_input_local_playback_time(nullptr, 1000), -5);
  EXPECT_EQ(qv_stop_local_playback_thumbnails(nullptr), -5);
  const std::vector<std::string> got = lines.Lines();
  EXPECT_NE(std::find(got.begin(), got.end(), "[:] call <local_playback_thumbnails start> error:qv_parse_json_error\n"),
            got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "[:] call <local_playback_thumbnails start> error:qv_file_not_found\n"),
            got.end()) << ::testing::PrintToString(got);
}

TEST_F(Thumbnails, StoppingDuringTheFetchEndsItAndNothingArrivesAfterwards) {
  for (int round = 0; round < 4; ++round) {
    TextLog& log = NewLog();
    void* session = qv_start_playback_thumbnails(&device, RemoteRequest(0, Utc(2024, 5, 1), "jpeg", round % 2 == 1).c_str(),
                                                 &TextLog::On, &log);
    ASSERT_NE(session, nullptr);
    // Round 0 stops at once, the others once the day list is out (the
    // fetch has started or is starting).
    if (round > 0) {
      ASSERT_GE(log.WaitFor([](const Json::Value& v) { return v.isObject(); }, kWaitMs), 0);
    }
    EXPECT_EQ(qv_stop_playback_thumbnails(session), 0);
    const size_t atStop = log.Count();
    EXPECT_EQ(device.session_count(), 0u);
    // The stop waited for the fetch's tasks: the count cannot move now.
    EXPECT_EQ(log.Count(), atStop);
  }
}
