// Downloads by file and by time against the simulator: private, AVI and MP4
// files that our reader and ffprobe read back with the recordings' frames,
// status codes in their order, a download resumed after broken connections
// without a frame twice or missing, splits at the size limit, refusals,
// storage failures, a device that keeps closing the socket, and stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "RecordTestUtil.h"
#include "support/TempDir.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/QVNetStatus.h"

using namespace recordtest;

namespace {

const int64_t kC = Utc(2024, 5, 1, 23, 59, 58);  // 4 s, into May 2
const int64_t kLong = Utc(2024, 5, 7, 10, 0, 0);  // 150 s, channel 1

// The 48-byte items of a day search, in their order.
std::vector<NewRecordDetailRsp> SearchDay(QVNetConnHandle conn, uint32_t channel, int64_t dayS) {
  // Collects the answer of the asynchronous search: the callback fills it, and the lock and
  // condition hand it over to the waiting test.
  struct Items {
    std::vector<NewRecordDetailRsp> items;
    bool done = false;
    std::mutex lock;
    std::condition_variable cond;
    static void On(const void* list, uint32_t count, void* user) {
      auto* self = static_cast<Items*>(user);
      std::lock_guard<std::mutex> l(self->lock);
      const auto* p = static_cast<const uint8_t*>(list);
      for (uint32_t i = 0; i < count; ++i) {
        NewRecordDetailRsp item;
        // The list comes as untyped bytes, so each item is copied out at a step of its own size,
        // which has to be the 48 bytes of the array kind asked for below.
        std::memcpy(&item, p + i * sizeof item, sizeof item);
        self->items.push_back(item);
      }
      // Set even when count is 0, so a day without recordings ends the wait instead of running
      // into the timeout.
      self->done = true;
      self->cond.notify_all();
    }
  } found;
  QVNetRecordDayReq req{};
  req.channel = channel;
  req.recordType = 0xFFFFFFFFu;
  req.begin = Dt(dayS);
  // 86399 s after midnight is 23:59:59, the last second of the same day. The recording that starts
  // at 23:59:58 is still found, although it runs into the next day.
  req.end = Dt(dayS + 86399);
  req.searchKind = QVNetRecordDayArray48;
  req.arrayCallback = &Items::On;
  req.user = &found;
  // A search that does not start gives an empty list, so callers check the size before they index
  // it.
  if (QVNetAsyncQueryRecordFileByDay(conn, &req) == 0) return {};
  std::unique_lock<std::mutex> l(found.lock);
  found.cond.wait_for(l, std::chrono::milliseconds(kWaitMs), [&] { return found.done; });
  return found.items;
}

// 512-byte name entries.
std::vector<char> NameEntries(const std::vector<std::string>& names) {
  // Zero-filled slots of fixed size: name i starts at i * 512, the third at 1024. string::copy
  // writes no terminator, so at most 511 characters are copied and the last byte of the slot stays
  // 0.
  std::vector<char> entries(names.size() * 512, 0);
  for (size_t i = 0; i < names.size(); ++i) names[i].copy(&entries[i * 512], 511);
  return entries;
}

// The parameter only points at the items and names, so both must live until the start call has
// copied them; events must live until the download is stopped. The count follows from the names
// (1536 bytes make 3), and items must hold at least as many.
QVNetDownloadByFileParam ByFile(uint32_t channel, const void* items, uint32_t kind, const std::vector<char>& names,
                                DownloadEvents& events) {
  QVNetDownloadByFileParam p{};
  p.channel = channel;
  p.itemKind = kind;
  p.items = items;
  p.fileNames = names.data();
  p.count = static_cast<int32_t>(names.size() / 512);
  p.statusCallback = &DownloadEvents::OnStatus;
  p.user = &events;
  return p;
}

// A totalBytes of 0 makes the start call refuse the request, so tests that do not care about
// progress pass some other number.
QVNetDownloadByTimeParam ByTime(uint32_t channel, int64_t fromS, int64_t toS, const std::string& name,
                                uint64_t totalBytes, DownloadEvents& events) {
  QVNetDownloadByTimeParam p{};
  p.channel = channel;
  p.recordType = 0xFFFFFFFFu;
  p.begin = Dt(fromS);
  p.end = Dt(toS);
  name.copy(p.fileName, sizeof p.fileName - 1);
  p.endMarks = 1;
  p.totalSize = totalBytes;
  p.statusCallback = &DownloadEvents::OnStatus;
  p.user = &events;
  return p;
}

// Stops the download at the end of the scope, also when a failed assertion leaves the test early.
// Declare it after the DownloadEvents it reports to: locals are destroyed in reverse order, so the
// download ends before its event list goes. Stopping clears the handle, and a null handle is
// accepted, so an explicit Stop followed by the destructor is fine.
class DownloadGuard {
 public:
  explicit DownloadGuard(QVNetDownloadHandle h) : m_handle(h) {}
  ~DownloadGuard() { Stop(); }
  void Stop() { QVNetStopDownloadFile(&m_handle); }
  QVNetDownloadHandle get() const { return m_handle; }

 private:
  QVNetDownloadHandle m_handle;
};

// The file's frames are the expected ones; ffprobe (for AVI and MP4) reads
// as many and the duration they span, to a frame.
void CheckFile(const std::string& path, const std::vector<FrameInfo>& want, const char* container) {
  SCOPED_TRACE(path);
  const std::vector<FrameInfo> got = ReadRecordFile(path);
  EXPECT_TRUE(SameFrames(got, want));
  // A null container marks a file that only our own reader checks, such as the private format.
  if (container == nullptr) return;
  const Probe probe = ProbeFile(path);
  // Fatal, since a failed probe leaves -1 in the numbers and the checks below would only add
  // noise.
  ASSERT_TRUE(probe.ok);
  EXPECT_NE(probe.format.find(container), std::string::npos) << probe.format;
  EXPECT_EQ(probe.frames, long(want.size()));
  // 150 frames at 25 fps should last 6 s. One frame (0.04 s) of difference is allowed, as
  // containers may or may not count how long the last frame is shown; the 1e-6 absorbs rounding.
  EXPECT_LE(std::fabs(probe.durationS - double(want.size()) / kFps), 1.0 / kFps + 1e-6) << probe.durationS;
}

// The time of a file's first frame, 0 when it has none.
uint64_t FirstTimeUs(const std::string& path) {
  const std::vector<FrameInfo> frames = ReadRecordFile(path);
  return frames.empty() ? 0 : frames.front().timeUs;
}

uint64_t BytesOf(const std::vector<std::vector<uint8_t>>& frames) {
  uint64_t n = 0;
  // Whole frames, head and payload, not just the video data.
  for (const auto& f : frames) n += f.size();
  return n;
}

class RecordDownload : public RecordSimTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    StartRecordSim();
  }
  // Downloads one recording of May 1 on channel 0, as a search gives it.
  QVNetDownloadHandle DownloadRecording(size_t item, const std::string& name, DownloadEvents& events) {
    std::vector<NewRecordDetailRsp> items = SearchDay(conn->Handle(), 0, Utc(2024, 5, 1));
    // The null handle fails the caller's assertion, so a short search result is not indexed past
    // its end.
    if (items.size() <= item) return nullptr;
    const std::vector<char> entries = NameEntries({dir.file(name)});
    // A pointer to the chosen item together with a single name makes a request for exactly one
    // recording.
    const QVNetDownloadByFileParam param = ByFile(0, &items[item], 2, entries, events);
    return QVNetStartDownloadByFile(conn->Handle(), &param);  // copies the request
  }

  qvtest::TempDir dir;
};

}  // namespace

TEST_F(RecordDownload, ByFileWritesEachRecordingInTheFormatOfItsName) {
  const std::vector<NewRecordDetailRsp> items = SearchDay(conn->Handle(), 0, Utc(2024, 5, 1));
  ASSERT_EQ(items.size(), 3u);
  const std::vector<std::string> names = {dir.file("a.rf"), dir.file("b.avi"), dir.file("c.mp4")};
  const std::vector<char> entries = NameEntries(names);
  DownloadEvents events;
  const QVNetDownloadByFileParam param = ByFile(0, items.data(), 2, entries, events);
  DownloadGuard download(QVNetStartDownloadByFile(conn->Handle(), &param));
  ASSERT_NE(download.get(), nullptr);
  // The files are read only after this code, when the last one has been finished.
  ASSERT_TRUE(events.WaitFor(QVNetMsgDownloadRecordClosed, kWaitMs));

  CheckFile(names[0], Recorded(0, kRecordA, kRecordA + 4), nullptr);
  CheckFile(names[1], Recorded(0, kRecordB, kRecordB + 6), "avi");
  CheckFile(names[2], Recorded(0, kC, kC + 4), "mp4");
  EXPECT_EQ(FirstTimeUs(names[2]), Us(kC));

  // 295 (1) as each file opens, percentages up to 100 with its index, 291
  // as it ends, 290 once at the end.
  std::vector<std::pair<uint32_t, uint32_t>> order;  // code, index, without the repeated percentages
  // The highest percentage of the current file. It starts over with each file, because percentages
  // have to rise within a file but not across the list.
  uint32_t lastPercent = 0;
  for (const DownloadEvents::Event& e : events.Events()) {
    if (e.code == QVNetMsgDownloadRecordPercent) {
      EXPECT_LE(e.value, 100u);
      // The value 1 is taken as the mark of an opening file and kept in the order; other
      // percentages must rise and are dropped. With 1, 40, 100, 1, 70 the second 1 resets
      // lastPercent, so 70 passes after 100. A second 1 within a file would show up as an extra
      // entry in the order.
      if (e.value != 1) {
        EXPECT_GT(e.value, lastPercent);
        lastPercent = e.value;
        continue;
      }
      lastPercent = 1;
    }
    order.push_back({e.code, e.index});
  }
  // The closing code belongs to the whole download and carries index 0, not the index of the last
  // file.
  const std::vector<std::pair<uint32_t, uint32_t>> want = {
      {QVNetMsgDownloadRecordPercent, 0}, {QVNetMsgDownloadRecordOK, 0}, {QVNetMsgDownloadRecordPercent, 1},
      {QVNetMsgDownloadRecordOK, 1},      {QVNetMsgDownloadRecordPercent, 2}, {QVNetMsgDownloadRecordOK, 2},
      {QVNetMsgDownloadRecordClosed, 0}};
  EXPECT_EQ(order, want);

  // The request: the long head with the 48-byte items flagged, then the items as searched.
  const auto requests = Logged(*sim, kDownloadMsgType);
  ASSERT_EQ(requests.size(), 1u);
  const std::vector<uint8_t>& body = requests[0].body;
  // A head of 24 bytes and three items of 48 make 168 bytes.
  ASSERT_EQ(body.size(), 24u + 3 * 48u);
  EXPECT_EQ(LeU32(&body[0]), 24u);
  EXPECT_EQ(LeU32(&body[4]), conn->SessionValue());
  EXPECT_EQ(body[13], 1);
  EXPECT_EQ(requests[0].head.ReqFlag, 0);
  EXPECT_EQ(std::memcmp(&body[24], items.data(), 3 * 48), 0);
}

TEST_F(RecordDownload, ByTimeWritesTheSpanFromItsBegin) {
  struct Case {
    const char* name;
    int64_t from, to;
    const char* container;
  };
  // The first span crosses midnight inside one recording, the others start inside a recording. All
  // begin on a full second, where the stream has a key frame (one every 25 frames at 25 fps), so
  // the file can start exactly at the requested time.
  const Case cases[] = {
      {"midnight.AVI", Utc(2024, 5, 2, 23, 59, 59), Utc(2024, 5, 3, 0, 0, 1), "avi"},  // the extension in capitals
      {"inside.mp4", kRecordA + 1, kRecordA + 4, "mp4"},
      {"inside.rf", kRecordB + 2, kRecordB + 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::vector<uint8_t>> frames = sim->RecordedFrames(0, 0, Us(c.from), Us(c.to));
    DownloadEvents events;
    const QVNetDownloadByTimeParam param = ByTime(0, c.from, c.to, dir.file(c.name), BytesOf(frames), events);
    DownloadGuard download(QVNetStartDownloadByTime(conn->Handle(), &param));
    ASSERT_NE(download.get(), nullptr);
    ASSERT_TRUE(events.WaitFor(QVNetMsgDownloadRecordClosed, kWaitMs));
    const std::vector<FrameInfo> want = InfoOf(frames);
    // The spans of 2, 3 and 3 s must give 50, 75 and 75 frames. Without this check an empty answer
    // of the simulator would match an empty file.
    ASSERT_EQ(want.size(), size_t((c.to - c.from) * kFps));
    CheckFile(dir.file(c.name), want, c.container);
    EXPECT_EQ(FirstTimeUs(dir.file(c.name)), Us(c.from));
    const std::vector<uint32_t> codes = events.Codes();
    // A download by time reports no finished file, only the end of the whole download.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), QVNetMsgDownloadRecordOK), 0);
    EXPECT_EQ(codes.back(), QVNetMsgDownloadRecordClosed);
    // The request: time mode, one 48-byte item that names no recording.
    const auto requests = Logged(*sim, kDownloadMsgType);
    ASSERT_FALSE(requests.empty());
    // The log grows over the cases, so the latest entry is the request of this one.
    const auto& request = requests.back();
    EXPECT_EQ(request.head.ReqFlag, 1);
    ASSERT_EQ(request.body.size(), 24u + 48u);
    EXPECT_EQ(request.body[13], 0);
    EXPECT_EQ(LeU32(&request.body[24]), 48u);
    EXPECT_EQ(std::memcmp(&request.body[28], &param.begin, 8), 0);
    // Bytes 52 to 59 of the body, the place in the item that would name a recording, are all set.
    for (size_t i = 24 + 28; i < 24 + 36; ++i) EXPECT_EQ(request.body[i], 0xFF);
  }
}

TEST_F(RecordDownload, AResumedDownloadHasEveryFrameOnce) {
  // Two breaks: after 60 frames of the first stream and 60 of the second.
  ASSERT_EQ(sim->Command("cut-after 60 2"), "ok");
  DownloadEvents events;
  DownloadGuard download(DownloadRecording(1, "resumed.mp4", events));
  ASSERT_NE(download.get(), nullptr);
  ASSERT_TRUE(events.WaitFor(QVNetMsgDownloadRecordClosed, kWaitMs));
  CheckFile(dir.file("resumed.mp4"), Recorded(0, kRecordB, kRecordB + 6), "mp4");
  const std::vector<uint32_t> codes = events.Codes();
  // The reconnects stay invisible to the caller: the file is reported as finished once, not once
  // per stream.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), QVNetMsgDownloadRecordOK), 1);
  // Each request begins one second before the last key frame written:
  // frames 0-59 had the key frame at 08:00:12, then frames 60-84 the one at 08:00:13.
  const auto requests = Logged(*sim, kDownloadMsgType);
  ASSERT_EQ(requests.size(), 3u);
  // The second stream starts again at frame 25 and its 60 frames reach frame 84, so frames 25-59
  // arrive twice and must be dropped. The last key frame is then frame 75, at +3 s, which puts the
  // third request at +2 s.
  const int64_t begins[] = {kRecordB, kRecordB + 1, kRecordB + 2};
  for (size_t i = 0; i < 3; ++i) {
    const DateTime begin = Dt(begins[i]);
    EXPECT_EQ(std::memcmp(&requests[i].body[24 + 4], &begin, 8), 0) << i;
  }
}

TEST_F(RecordDownload, ADeviceThatKeepsClosingEndsInAFailureNotAFinishedFile) {
  ASSERT_EQ(sim->Command("cut-after 10 6"), "ok");
  DownloadEvents events;
  DownloadGuard download(DownloadRecording(1, "partial.rf", events));
  ASSERT_NE(download.get(), nullptr);
  ASSERT_TRUE(events.WaitFor(QVNetMsgDownloadRecordFail, kWaitMs));
  // Stop returns once the task has ended, so no code can be added after the list is read;
  // otherwise the check that the failure comes last could pass too early.
  download.Stop();
  const std::vector<uint32_t> codes = events.Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), QVNetMsgDownloadRecordOK), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), QVNetMsgDownloadRecordClosed), 0);
  EXPECT_EQ(codes.back(), QVNetMsgDownloadRecordFail);
  // The simulator cuts six streams, so a seventh request would have been served whole. Ending at
  // six shows that the download gives up by itself.
  EXPECT_EQ(Logged(*sim, kDownloadMsgType).size(), 6u);
  // What arrived is kept, readable, each frame once.
  const std::vector<FrameInfo> want = Recorded(0, kRecordB, kRecordB + 6);
  // Ten frames hold no key frame but the first, so each retry brings the same ten frames again.
  // The file must hold them once, not six times.
  EXPECT_TRUE(SameFrames(ReadRecordFile(dir.file("partial.rf")), std::vector<FrameInfo>(want.begin(), want.begin() + 10)));
}

TEST_F(RecordDownload, ALargeRecordingIsSplitAtKeyFramesPastTheLimit) {
  const std::vector<std::vector<uint8_t>> frames = sim->RecordedFrames(1, 0, Us(kLong), Us(kLong + 150));
  // With a limit of 1 MiB, more than 2 MiB guarantees that the recording has to be split.
  ASSERT_GT(BytesOf(frames), 2u << 20);
  // Where the files must end: at the first key frame after more than 1 MiB.
  std::vector<std::vector<FrameInfo>> files(1);
  std::vector<std::string> names = {dir.file("long.mp4")};
  uint64_t inFile = 0;
  for (const auto& f : frames) {
    const FrameInfo info = InfoOf(f.data());
    // The size is tested before the frame is added, so the key frame that finds the file over the
    // limit opens the next one. A file thus exceeds 1 MiB by up to the rest of a key frame
    // interval, and each one can be decoded on its own.
    if (info.type == kQVFrameI && inFile > (1u << 20)) {
      files.emplace_back();
      // Rounded to the nearest second: a key frame at 35.999999 s is named after second 36, where
      // cutting off the fraction would give 35.
      const DateTime t = Dt(int64_t((info.timeUs + 500000) / 1000000));
      char stamp[64];
      std::snprintf(stamp, sizeof stamp, "long_%04d-%02d-%02d_%02d-%02d-%02d.mp4", t.year, t.month, t.day, t.hour,
                    t.minute, t.second);
      names.push_back(dir.file(stamp));
      inFile = 0;
    }
    files.back().push_back(info);
    inFile += f.size();
  }
  // Three files give at least one in the middle that both began and ended at a split.
  ASSERT_GE(files.size(), 3u);
  DownloadEvents events;
  QVNetDownloadByTimeParam param = ByTime(1, kLong, kLong + 150, dir.file("long.mp4"), BytesOf(frames), events);
  param.maxFileSizeMB = 1;
  DownloadGuard download(QVNetStartDownloadByTime(conn->Handle(), &param));
  ASSERT_TRUE(events.WaitFor(QVNetMsgDownloadRecordClosed, kWaitMs));
  // Only the first part goes through ffprobe; the later ones are compared by our reader alone.
  for (size_t i = 0; i < files.size(); ++i) CheckFile(names[i], files[i], i == 0 ? "mp4" : nullptr);
  size_t written = 0;
  // Adds 1 for each regular file. An equal count shows that no part was written under an
  // unexpected name.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) written += entry.is_regular_file();
  EXPECT_EQ(written, files.size());
}

TEST_F(RecordDownload, RefusalsAndStorageFailuresEndWithTheirCodeAlone) {
  struct Case {
    const char* fault;  // a control command, or null to download as the viewer
    const char* name;
    uint32_t code;
  };
  Connection viewer(*sim, "viewer", "view2");
  ASSERT_TRUE(viewer.LoggedIn(kWaitMs));
  // The refuse commands make the simulator answer the download message (131) with a status number.
  // The last two cases need no fault: one name has no extension to choose a format by, the other
  // lies in a directory that does not exist.
  const Case cases[] = {
      {nullptr, "viewer.rf", QVNetMsgNoPlaybackAuth},         {"refuse 131 407", "a.rf", QVNetMsgNoPlaybackAuth},
      {"refuse 131 322", "b.rf", QVNetMsgRecordPlayDevicePlayback}, {"refuse 131 68", "c.rf", QVNetMsgNoBandWidth},
      {"refuse 131 325", "d.rf", QVNetMsgRecordPlayHDDFormat},  {"refuse 131 360", "e.rf", QVNetMsgIsModifyHdd},
      {nullptr, "noextension", QVNetMsgDownloadRecordStoreFail},
      {nullptr, "missing/dir/x.avi", QVNetMsgDownloadRecordStoreFail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fault != nullptr) {
      ASSERT_EQ(sim->Command(c.fault), "ok");
    }
    // A null fault alone does not mean the viewer, as the storage cases have none either; the
    // expected code tells them apart.
    const bool asViewer = c.fault == nullptr && c.code == QVNetMsgNoPlaybackAuth;
    DownloadEvents events;
    const QVNetDownloadByTimeParam param = ByTime(0, kRecordA, kRecordA + 4, dir.file(c.name), 1000, events);
    DownloadGuard download(QVNetStartDownloadByTime(asViewer ? viewer.Handle() : conn->Handle(), &param));
    ASSERT_TRUE(events.WaitFor(c.code, kWaitMs));
    // Stopped before the codes are read, so a second code sent after the expected one would be
    // seen.
    download.Stop();
    const std::vector<uint32_t> codes = events.Codes();
    if (c.code == QVNetMsgDownloadRecordStoreFail) {
      EXPECT_EQ(codes, (std::vector<uint32_t>{QVNetMsgDownloadRecordStoreFail}));
    }
    else
      EXPECT_EQ(codes, (std::vector<uint32_t>{c.code}));
    // Neither a refusal nor a storage failure may leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir.file(c.name)));
  }
}

TEST_F(RecordDownload, StartRefusesBadRequestsAndStopJoinsATaskWaitingForTheLogin) {
  DownloadEvents events;
  QVNetDownloadByTimeParam time = ByTime(0, kRecordA, kRecordA + 4, dir.file("x.rf"), 0, events);
  EXPECT_EQ(QVNetStartDownloadByTime(conn->Handle(), &time), nullptr);  // no total size
  const std::vector<char> entries = NameEntries({dir.file("y.rf")});
  RecordDetailRsp item{};
  QVNetDownloadByFileParam file = ByFile(0, &item, 3, entries, events);
  EXPECT_EQ(QVNetStartDownloadByFile(conn->Handle(), &file), nullptr);  // unknown item kind
  // The kind is made valid again, so that the count is the only reason left to refuse; the next
  // step does the same with the count before it takes the items away.
  file.itemKind = 1;
  file.count = -1;
  EXPECT_EQ(QVNetStartDownloadByFile(conn->Handle(), &file), nullptr);
  file.count = 1;
  file.items = nullptr;
  EXPECT_EQ(QVNetStartDownloadByFile(conn->Handle(), &file), nullptr);
  EXPECT_EQ(QVNetStartDownloadByFile(nullptr, &file), nullptr);
  QVNetDownloadHandle none = nullptr;
  QVNetStopDownloadFile(&none);
  QVNetStopDownloadFile(nullptr);

  // A connection that never logs in: the task waits for the login until
  // the stop, which returns once the task has ended, and says nothing.
  Connection wrong(*sim, "admin", "wrong-password", false);
  // With a size the request is complete, and the start succeeds although there is no login yet.
  time.totalSize = 1000;
  QVNetDownloadHandle handle = QVNetStartDownloadByTime(wrong.Handle(), &time);
  ASSERT_NE(handle, nullptr);
  QVNetStopDownloadFile(&handle);
  EXPECT_EQ(handle, nullptr);
  // The same event list served the refused starts above, so this also shows that they reported
  // nothing through the callback.
  EXPECT_TRUE(events.Codes().empty());
}
