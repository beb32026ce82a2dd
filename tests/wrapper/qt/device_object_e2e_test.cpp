// The application's device object against the simulator, inside a
// QCoreApplication: login statuses, a live view, a record search, a
// download, a remote playback and a local playback arrive as events on the
// main thread with their context pointers; answers that come while a start
// call is still running are posted, not dropped; nothing is posted after a
// stop or a destroy returned, also while eight threads fire callbacks at
// the object as it is destroyed; a session held through its handle stops
// when the handle goes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <QDateTime>
#include <atomic>
#include <mutex>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DevEventRecorder.h"
#include "DevRegistryProbe.h"
#include "devsim/DevSimServer.h"
#include "support/TempDir.h"
#include "support/TimeScale.h"
#include "support/qt/QtTestWait.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/JsonText.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/common/WrapperLog.h"
#include "events/CustomEvents.h"
#include "wrapper/qt/DevRequests.h"
#include "wrapper/qt/DevSessionHandle.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/qvDev.h"
#include "wrapper/sessions/base_instance.h"

namespace {

const char* const kSimConfig =
    "[device]\nname = DevObject\nchannels = 2\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 64\nheight = 64\nfps = 25\ngop = 25\n"
    "[sub]\nwidth = 64\nheight = 64\nfps = 25\ngop = 25\n"
    "[records]\n"
    "recording = 0 2024-06-10 10:00:00 300 1\n"
    "recording = 1 2024-06-10 10:00:00 300 1\n"
    "play_paced = 0\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

bool IsMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Holds a start call at the log line it writes just before it returns, and
// runs the main thread's events until `released` holds: what the wrapper
// calls back during the start must then already have been posted.
class StartHold {
 public:
  StartHold(std::string line, std::function<bool()> released) {
    s_line = std::move(line);
    s_released = std::move(released);
    s_held = s_done = false;
    set_global_log_callback(&StartHold::OnLine);
  }
  ~StartHold() { set_global_log_callback(nullptr); }
  bool Held() const { return s_held; }
  bool ReleasedInside() const { return s_done; }

 private:
  static void OnLine(const char* line, int) {
    if (s_held || !IsMainThread() || std::string(line).find(s_line) == std::string::npos) return;
    s_held = true;
    s_done = qvtest::waitUntil(s_released, kDevEventWaitMs);
  }
  static inline std::string s_line;
  static inline std::function<bool()> s_released;
  static inline bool s_held = false;
  static inline bool s_done = false;
};

// Pictures of a live view; the player hands the session context over as
// the user pointer.
struct PictureCount {
  static void On(const QVPlayPictureInfo* picture, void* user) {
    auto* context = static_cast<_Session_Context_*>(user);
    auto* self = static_cast<PictureCount*>(context->user);
    if (picture != nullptr && picture->size > 0) self->count.fetch_add(1);
  }
  std::atomic<int> count{0};
};

std::string Text(const Json::Value& v) { return qvwrapper::WriteJsonText(v); }

std::string DaySearch(int channel) {
  Json::Value r;
  r["channel"] = channel;
  r["begin time"] = "2024-06-10 00:00:00";
  r["end time"] = "2024-06-10 23:59:59";
  return Text(r);
}

class DeviceObjectE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    QVPlayInitPlayLib(4, 0, nullptr);
    sim = devsimtest::StartSim(kSimConfig, "127.0.0.1", 120000);
    ASSERT_TRUE(sim);
    loginJson = wraptest::LoginJson(sim->Endpoint().host, sim->Endpoint().port, "admin", "admin1");
  }
  void TearDown() override {
    devBase::destroyDev(&dev);
    rec.Drain();
  }

  // Logs the object in; the statuses come as events 1000 with the context.
  void Login(devBase* object) {
    ASSERT_EQ(object->startConnect({&rec, &loginTag, loginJson.c_str()}), 0);
    ASSERT_GE(rec.WaitForStatus(EVT_DEV_LOGIN_STATUS, "success"), 0);
  }

  _Stream_Params_ Stream(void* user, const std::string& json) {
    texts.push_back(json);
    _Stream_Params_ p;
    p.receiver = &rec;
    p.user = user;
    p.json = texts.back().c_str();
    return p;
  }

  // Downloads the first two seconds of the recording `index` into `file`.
  void DownloadTwoSeconds(int index, const std::string& file) {
    Json::Value download;
    download["index"] = index;
    download["file name"] = file;
    download["begin time"] = "2024-06-10 10:00:00";
    download["end time"] = "2024-06-10 10:00:02";
    void* job = dev->startDownloadByTime(Stream(&downloadTag, Text(download)));
    ASSERT_NE(job, nullptr);
    ASSERT_GE(rec.WaitForStatus(EVT_DOWNLOAD_TIME_STATUS, "download close"), 0);
    dev->stopDownload(job);
  }

  qvtest::ScopedTimeScale scale{10};
  std::unique_ptr<devsim::DevSimServer> sim;
  std::string loginJson;
  DevEventRecorder rec;
  devBase* dev = nullptr;
  int loginTag = 0, previewTag = 0, searchTag = 0, playTag = 0, downloadTag = 0, localTag = 0;
  std::list<std::string> texts;
};

}  // namespace

// A page holds its sessions through handles: the handle's end stops the
// session at the device and forgets its context; a moved handle stops it
// once; a handle that outlives its device object stops nothing, and the
// view it gives out then reaches no device object either.
TEST_F(DeviceObjectE2E, SessionHandlesStopTheirSessionsWhenTheyGo) {
  dev = devBase::createDev(QV_VENDOR_QV);
  Login(dev);
  {
    DevSessionHandle live = DevSessionHandle::startPreview(dev, Stream(&previewTag, R"({"channel": 0})"));
    ASSERT_TRUE(live);
    EXPECT_EQ(live.kind(), DevSessionHandle::Kind::Preview);
    ASSERT_GE(rec.WaitForStatus(EVT_PREVIEW_STATUS, "network frame arrieved"), 0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return sim->Streams() == 1; }, kDevEventWaitMs));
    const DevSessionView view = live.view();
    EXPECT_TRUE(view);
    DevSessionHandle held = std::move(live);
    EXPECT_FALSE(live);
    EXPECT_FALSE(live.view());
    EXPECT_EQ(held.view(), view);
    EXPECT_EQ(held.device(), dev);
    EXPECT_EQ(DevRegistryProbe::sessions(), 1u);
  }
  EXPECT_EQ(DevRegistryProbe::sessions(), 0u) << "the handle's end forgot the context";
  EXPECT_TRUE(qvtest::waitUntil([&] { return sim->Streams() == 0; }, kDevEventWaitMs)) << "the device still sends";

  const std::string json = DaySearch(1);
  DevSessionHandle search = DevSessionHandle::searchRecordByDay(dev, {&rec, &searchTag, json.c_str()});
  ASSERT_TRUE(search);
  EXPECT_TRUE(search.view());
  devBase::destroyDev(&dev);  // its logout ended the search
  EXPECT_EQ(search.device(), nullptr);
  EXPECT_FALSE(search.view());
  const qv_rect whole{0.0f, 0.0f, 1.0f, 1.0f};
  EXPECT_EQ(search.view().drawRect(qv_color{1.0f, 0.0f, 0.0f}, &whole, 1), -1);
  search.stop();
  EXPECT_FALSE(search);
  EXPECT_EQ(DevRegistryProbe::sessions(), 0u);
  EXPECT_FALSE(DevSessionHandle::startPreview(nullptr, Stream(&previewTag, R"({"channel": 0})")));
}

TEST_F(DeviceObjectE2E, LoginLiveViewSearchAndPlaybackArriveAsEventsOnTheMainThread) {
  dev = devBase::createDev(QV_VENDOR_QV);
  ASSERT_NE(dev->devHandle(), nullptr);
  Login(dev);
  int channels = 0, analog = 0;
  EXPECT_TRUE(dev->getchNums(channels, analog));
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(analog, 0);
  EXPECT_GE(dev->getDevType(), 0);
  QJsonObject rsp;
  ASSERT_TRUE(dev->getDevRsp(rsp));
  EXPECT_EQ(rsp.value("ChannelNum").toInt(), 2);
  char tiny[8];
  EXPECT_FALSE(dev->getDevRspchar(tiny, sizeof tiny));

  // A live view: its first statuses are posted even when they come before
  // the start returns.
  PictureCount pictures;
  _Stream_Params_ live = Stream(&pictures, R"({"channel": 1})");
  live.pictureCallback = &PictureCount::On;
  void* preview = nullptr;
  {
    StartHold hold("<preview start> result:success", [&] { return rec.Count(EVT_PREVIEW_STATUS) > 0; });
    preview = dev->startPreview(live);
    EXPECT_TRUE(hold.Held());
    EXPECT_TRUE(hold.ReleasedInside()) << "the stream's first status was not posted during the start";
  }
  ASSERT_NE(preview, nullptr);
  ASSERT_GE(rec.WaitForStatus(EVT_PREVIEW_STATUS, "network frame arrieved"), 0);
  ASSERT_TRUE(qvtest::waitUntil([&] { return pictures.count.load() >= 5; }, kDevEventWaitMs));
  bool inUse = false;
  dev->delChannel(inUse);
  EXPECT_TRUE(inUse);

  // A record search: a result that comes before the start returns is posted.
  void* search = nullptr;
  {
    StartHold hold("<search_record_day start> result:success",
                   [&] { return rec.Count(EVT_RECORD_SEARCH_DAY) > 0; });
    const std::string json = DaySearch(1);
    search = dev->searchRecordByDay({&rec, &searchTag, json.c_str()});
    EXPECT_TRUE(hold.Held());
    EXPECT_TRUE(hold.ReleasedInside()) << "the first search result was not posted during the start";
  }
  ASSERT_NE(search, nullptr);
  ASSERT_GE(rec.WaitFor([](const RecordedEvent& e) { return e.type == EVT_RECORD_SEARCH_DAY && !e.hasData; }), 0);
  const std::vector<RecordedEvent> found = rec.Of(EVT_RECORD_SEARCH_DAY);
  ASSERT_EQ(found.size(), 2u);  // the recording, then the end of the list
  EXPECT_EQ(found[0].json["time"].asString().rfind("2024-06-10 10:00:00", 0), 0u) << found[0].data;
  const int index = found[0].json["index"].asInt();

  // A download of two seconds of it, into a file.
  qvtest::TempDir dir;
  const std::string file = dir.file("two-seconds.mp4");
  ASSERT_NO_FATAL_FAILURE(DownloadTwoSeconds(index, file));
  dev->stopRecordSearch(search);

  // A remote playback: "start open stream" is its first status.
  Json::Value play;
  play["channel"] = 0;
  play["begin time"] = "2024-06-10 10:00:00";
  play["end time"] = "2024-06-10 10:00:10";
  void* playback = nullptr;
  {
    StartHold hold("<remote_playback start> result:success", [&] { return rec.Count(EVT_PLAYBACK_STATUS) > 0; });
    playback = dev->startRemotePlay(Stream(&playTag, Text(play)));
    EXPECT_TRUE(hold.ReleasedInside()) << "the playback's first status was not posted during the start";
  }
  ASSERT_NE(playback, nullptr);
  ASSERT_GE(rec.WaitForStatus(EVT_PLAYBACK_STATUS, "network frame arrieved"), 0);
  EXPECT_EQ(rec.Of(EVT_PLAYBACK_STATUS)[0].json["status"], "start open stream");

  // A local recording of the live view gives its first and last times; a
  // stop that fails leaves them as they were.
  Json::Value recording;
  recording["file name"] = dir.file("live.mp4");
  ASSERT_EQ(dev->startRecord(preview, Text(recording).c_str()), 0);
  const int shown = pictures.count.load();
  ASSERT_TRUE(qvtest::waitUntil([&] { return pictures.count.load() >= shown + 60; }, kDevEventWaitMs));
  QVRecordParam times{7, 8};
  ASSERT_EQ(dev->stopRecordEx(preview, times), 0);
  EXPECT_GT(times.beginTime, 0u);
  EXPECT_GT(times.endTime, times.beginTime);
  QVRecordParam untouched{7, 8};
  EXPECT_EQ(dev->stopRecordEx(nullptr, untouched), -1);
  EXPECT_EQ(untouched.beginTime, 7u);
  EXPECT_EQ(untouched.endTime, 8u);
  const QList<void*> uploaded = dev->uploadPictureFromMemory(preview, {QImage(), QImage()});
  EXPECT_EQ(uploaded, (QList<void*>{nullptr, nullptr}));

  dev->stopRemotePlay(playback);
  dev->stopPreview(preview);
  inUse = false;
  dev->delChannel(inUse);
  EXPECT_FALSE(inUse);
  EXPECT_EQ(DevRegistryProbe::sessions(), 0u);

  // Every event came on the main thread with the context its start gave.
  ASSERT_TRUE(rec.Drain());
  const std::pair<int, void*> contexts[] = {
      {EVT_DEV_LOGIN_STATUS, &loginTag},   {EVT_PREVIEW_STATUS, &pictures},       {EVT_RECORD_SEARCH_DAY, &searchTag},
      {EVT_PLAYBACK_STATUS, &playTag},     {EVT_DOWNLOAD_TIME_STATUS, &downloadTag}};
  for (const auto& [type, context] : contexts) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(rec.Of(type).empty());
    for (const RecordedEvent& e : rec.Of(type)) {
      EXPECT_TRUE(e.onMainThread);
      EXPECT_EQ(e.context, context);
    }
  }
  // Stopped: nothing more of those sessions arrives (the device still runs).
  const size_t seen = rec.Events().size();
  void* another = dev->searchRecordByMonth({&rec, &searchTag, R"({"channel": "0", "time": "2024-06"})"});
  ASSERT_NE(another, nullptr);
  const int monthEnd =
      rec.WaitFor([](const RecordedEvent& e) { return e.type == EVT_RECORD_SEARCH_MONTH && !e.hasData; });
  ASSERT_GT(monthEnd, 0);
  EXPECT_EQ(rec.Events()[monthEnd - 1].json["day"].asInt(), 10) << rec.Events()[monthEnd - 1].data;
  dev->stopRecordSearch(another);
  ASSERT_TRUE(rec.Drain());
  for (size_t i = seen; i < rec.Events().size(); ++i) EXPECT_EQ(rec.Events()[i].type, EVT_RECORD_SEARCH_MONTH);

  // Destroyed: its logout reaches nobody.
  const size_t logins = rec.Count(EVT_DEV_LOGIN_STATUS);
  devBase::destroyDev(&dev);
  EXPECT_EQ(dev, nullptr);
  ASSERT_TRUE(rec.Drain());
  EXPECT_EQ(rec.Count(EVT_DEV_LOGIN_STATUS), logins);
}

TEST_F(DeviceObjectE2E, LocalPlaybackOfADownloadedFileGoesThroughTheMakersBackEndForKindThree) {
  dev = devBase::createDev(QV_VENDOR_QV);
  Login(dev);
  const std::string searchJson = DaySearch(0);
  void* search = dev->searchRecordByDay({&rec, &searchTag, searchJson.c_str()});
  ASSERT_NE(search, nullptr);
  const int end = rec.WaitFor([](const RecordedEvent& e) { return e.type == EVT_RECORD_SEARCH_DAY && !e.hasData; });
  ASSERT_GT(end, 0);
  qvtest::TempDir dir;
  const std::string file = dir.file("local.mp4");
  ASSERT_NO_FATAL_FAILURE(DownloadTwoSeconds(rec.Of(EVT_RECORD_SEARCH_DAY)[0].json["index"].asInt(), file));
  dev->stopRecordSearch(search);

  Json::Value request;
  request["file name"] = file;
  request["sync play"] = true;
  _Stream_Params_ p = Stream(&localTag, Text(request));
  p.localPlayCallback = &devBase::localPlayEvent;
  // Kind 4 has no back end: nothing opens and nothing stays registered.
  EXPECT_EQ(devBase::startLocalPlay(4, EVT_LOCAL_PLAYBACK_STATUS, p), nullptr);
  EXPECT_EQ(DevRegistryProbe::localSessions(), 0u);
  // Kind 3 (a recording of an ONVIF device) plays through vendor 0, and so
  // do the calls on its session, the fisheye ones included.
  void* local = devBase::startLocalPlay(3, EVT_LOCAL_PLAYBACK_STATUS, p);
  ASSERT_NE(local, nullptr);
  // Started once its pictures are watched (without a window nothing else
  // takes them).
  PictureCount pictures;
  PictureCallbackParam shown{};
  shown.callback = [](const QVPlayPictureInfo*, void* user) { static_cast<PictureCount*>(user)->count.fetch_add(1); };
  shown.user = &pictures;
  void* player = static_cast<base_instance*>(local)->player();
  ASSERT_NE(player, nullptr);
  QVPlayRegisterPictureCallback(player, &shown);
  ASSERT_EQ(QVPlayStartPlay(player), 0);
  ASSERT_GE(rec.WaitForStatus(EVT_LOCAL_PLAYBACK_STATUS, "file play end"), 0);
  EXPECT_GE(pictures.count.load(), 25);
  EXPECT_EQ(devBase::setLocalFisheyeMode(3, local, 1), 0);
  EXPECT_EQ(devBase::setLocalmouseCtrFisheye(3, local, "{"), -3);
  EXPECT_EQ(devBase::setLocalPlayMode(3, local, R"({"operation type": "pause"})"), 0);
  EXPECT_EQ(devBase::switchLocalPlayTime(3, local, "2024-06-10 10:00:01"), 0);
  char times[512] = {};
  EXPECT_EQ(devBase::getLocalPlayTime(3, file.c_str(), times, sizeof times), 0);
  EXPECT_NE(std::string(times).find("2024-06-10"), std::string::npos) << times;
  EXPECT_EQ(devBase::getLocalPlayTime(7, file.c_str(), times, sizeof times), -1);
  EXPECT_EQ(devBase::nextLocalFilePlay(0, local), 0);
  EXPECT_EQ(devBase::stopLocalPlay(3, local), 0);
  EXPECT_EQ(DevRegistryProbe::localSessions(), 0u);
  // After the stop a late status of the session posts nothing.
  ASSERT_TRUE(rec.Drain());
  const size_t seen = rec.Count(EVT_LOCAL_PLAYBACK_STATUS);
  for (const RecordedEvent& e : rec.Of(EVT_LOCAL_PLAYBACK_STATUS)) EXPECT_EQ(e.context, &localTag);
  devBase::localPlayEvent(R"({"status": "late"})", local);
  ASSERT_TRUE(rec.Drain());
  EXPECT_EQ(rec.Count(EVT_LOCAL_PLAYBACK_STATUS), seen);
}

TEST_F(DeviceObjectE2E, AsynchronousJsonRequestsAreSentAsJsonTexts) {
  dev = devBase::createDev(QV_VENDOR_QV);
  Login(dev);
  const std::string text = R"({"get": "nothing"})";
  async_query_json_param query{};
  query.msg_type = 77;
  query.json = text.c_str();
  query.length = static_cast<uint32_t>(text.size());
  query.callback = [](const void*, uint32_t, void*) {};
  query.one_shot = 1;
  const int id = dev->startAsyncQueryJson(&query);
  EXPECT_GT(id, 0);
  EXPECT_EQ(query.msg_type, 429u);
  ASSERT_TRUE(qvtest::waitUntil(
      [&] {
        for (const devsim::LogEntry& e : sim->Log().Snapshot())
          if (e.head.MsgType == 429 && std::string(e.body.begin(), e.body.end()) == text) return true;
        return false;
      },
      kDevEventWaitMs));
  dev->stopAsyncJson(id);
}

// The replies of one asynchronous JSON query, from the SDK's thread.
struct JsonReplies {
  std::mutex mutex;
  std::vector<std::string> texts;
  static void On(const void* body, uint32_t length, void* user) {
    auto* self = static_cast<JsonReplies*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->texts.emplace_back(body ? std::string(static_cast<const char*>(body), length) : std::string());
  }
  size_t count() {
    std::lock_guard<std::mutex> lock(mutex);
    return texts.size();
  }
};

TEST_F(DeviceObjectE2E, AnAsyncJsonHandleEndsItsQueryAndNoLateReplyReachesIt) {
  dev = devBase::createDev(QV_VENDOR_QV);
  Login(dev);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QByteArray text = devrequest::deviceLogQuery(now.addDays(-1), now.addDays(1), 255).indented();
  const auto query = [&](JsonReplies& replies) {
    async_query_json_param param{};
    param.json = text.constData();
    param.length = static_cast<uint32_t>(text.size());
    param.callback = &JsonReplies::On;
    param.user = &replies;
    return DevSessionHandle::startAsyncQueryJson(dev, param);
  };
  // The device keeps the second chunk of the first query back.
  ASSERT_EQ(sim->Command("log-hold"), "ok");
  JsonReplies first;
  DevSessionHandle firstQuery = query(first);
  ASSERT_TRUE(firstQuery);
  EXPECT_EQ(firstQuery.kind(), DevSessionHandle::Kind::AsyncJson);
  ASSERT_TRUE(qvtest::waitUntil([&] { return first.count() == 1; }, kDevEventWaitMs));
  firstQuery.stop();
  EXPECT_EQ(sim->Command("log-release"), "ok 1") << "the held chunk went out";
  // A second query on the same connection: both its chunks arrive, after
  // the late one, which reached nobody.
  JsonReplies second;
  DevSessionHandle secondQuery = query(second);
  ASSERT_TRUE(qvtest::waitUntil([&] { return second.count() == 2; }, kDevEventWaitMs));
  EXPECT_EQ(first.count(), 1u);
  std::lock_guard<std::mutex> lock(second.mutex);
  EXPECT_EQ(second.texts[0].find("SendOver"), std::string::npos);
  EXPECT_NE(second.texts[1].find("\"SendOver\": 1"), std::string::npos) << second.texts[1];
  EXPECT_NE(second.texts[1].find("\"Total\""), std::string::npos);
}

TEST_F(DeviceObjectE2E, DestroyingWhileEightThreadsFireCallbacksPostsNothingAfterwards) {
  dev = devBase::createDev(QV_VENDOR_QV);
  Login(dev);
  // A vendor-1 object: its named alarm reports are posted too.
  devBase* other = devBase::createDev(QV_VENDOR_HIK);
  other->startConnect({&rec, &loginTag, "{}"});
  PictureCount pictures;
  void* preview = dev->startPreview(Stream(&pictures, R"({"channel": 0})"));
  ASSERT_NE(preview, nullptr);
  const std::string searchJson = DaySearch(1);
  void* search = dev->searchRecordByDay({&rec, &searchTag, searchJson.c_str()});
  ASSERT_NE(search, nullptr);
  std::vector<void*> contexts;
  for (_Session_Context_* context : DevRegistryProbe::sessionsOf(dev)) contexts.push_back(context);
  ASSERT_EQ(contexts.size(), 2u);

  // Each thread fires one kind of callback, marked "before" or "after" by
  // whether the destroys had returned when it began the call. While the
  // objects live, the posting threads keep at most kInFlight events ahead of
  // the receiver until the destroys begin, so the queue stays short on a
  // slow (sanitized, loaded) machine; during the destroys they fire freely.
  constexpr size_t kInFlight = 2000;
  std::atomic<bool> destroying{false}, destroyed{false}, stop{false};
  std::atomic<int> calls[8] = {};
  std::atomic<size_t> posted{0};
  devBase* const target = dev;
  devBase* const hik = other;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      while (!stop.load()) {
        const bool after = destroyed.load();
        // Thread 6's calls are never posted.
        if (!destroying.load() && t != 6) {
          if (posted.load() >= rec.Received() + kInFlight) {
            std::this_thread::yield();
            continue;
          }
          posted.fetch_add(1);
        }
        const std::string mark = after ? R"({"status": "after"})" : R"({"status": "before"})";
        switch (t) {
          case 0:
            qvDev::connectcallback(mark.c_str(), target);
            break;
          case 1:
            qvDev::alarmRptCallback(190, mark.data(), static_cast<unsigned>(mark.size()), target);
            break;
          case 2:
            qvDev::alarmJsonRptCallback("alarm", mark.c_str(), hik);
            break;
          case 3:
            qvDev::connectcallback(mark.c_str(), hik);
            break;
          case 4:
          case 5:
            qvDev::sessionCallback(mark.c_str(), contexts[t - 4]);
            break;
          case 6:
            qvDev::alarmJsonRptCallback("alarm", mark.c_str(), target);  // vendor 0: never posted
            break;
          default:
            qvDev::alarmRptCallback(191, mark.data(), static_cast<unsigned>(mark.size()), hik);
            break;
        }
        calls[t].fetch_add(1);
      }
    });
  }
  auto everyThreadCalled = [&](int atLeast) {
    for (auto& c : calls)
      if (c.load() < atLeast) return false;
    return true;
  };
  ASSERT_TRUE(qvtest::waitUntil([&] { return everyThreadCalled(50); }, kDevEventWaitMs));
  destroying = true;
  devBase::destroyDev(&dev);
  devBase::destroyDev(&other);
  EXPECT_EQ(other, nullptr);
  destroyed = true;
  int base[8];
  for (int t = 0; t < 8; ++t) base[t] = calls[t].load();
  ASSERT_TRUE(qvtest::waitUntil(
      [&] {
        for (int t = 0; t < 8; ++t)
          if (calls[t].load() < base[t] + 200) return false;
        return true;
      },
      kDevEventWaitMs));
  stop = true;
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(rec.Drain());

  int before = 0;
  for (const RecordedEvent& e : rec.Events()) {
    if (e.data.find("after") != std::string::npos) ADD_FAILURE() << "event " << e.type << " posted after the destroy";
    if (e.data.find("before") != std::string::npos) ++before;
    EXPECT_TRUE(e.onMainThread);
  }
  // Every kind of callback did reach the receiver while the objects lived.
  for (int type : {EVT_DEV_LOGIN_STATUS, EVT_DEV_ALARM_DATA, EVT_DEV_ALARM_JSON, EVT_PREVIEW_STATUS,
                   EVT_RECORD_SEARCH_DAY}) {
    bool marked = false;
    for (const RecordedEvent& e : rec.Of(type)) marked = marked || e.data.find("before") != std::string::npos;
    EXPECT_TRUE(marked) << type;
  }
  for (const RecordedEvent& e : rec.Of(EVT_DEV_ALARM_JSON)) {
    EXPECT_EQ(e.context, static_cast<void*>(hik));
    EXPECT_EQ(e.name, "alarm");
  }
  for (const RecordedEvent& e : rec.Of(EVT_DEV_ALARM_DATA)) {
    if (e.data.find("before") == std::string::npos) continue;  // the device's own reports
    EXPECT_TRUE(e.alarmType == 190 ? e.context == target : e.context == hik) << e.alarmType;
  }
  EXPECT_GT(before, 0);
  EXPECT_EQ(DevRegistryProbe::sessions(), 0u);
}
