// Playback and channel thumbnails against the simulator: one picture file
// per item that has a picture (real JPEG or PNG files showing the item's
// channel), one callback per item and the end, names that never collide,
// items widened to their slots, retries that ask only for what is missing,
// and stops.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "PictureTestUtil.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/conn/ConnTestUtil.h"

using namespace qvnet;

using namespace conntest;
using namespace picturetest;

namespace {

// Ties the format name in the simulator's configuration to what a session must then report and
// write: the result code, the codec that reads the file back, and the file extension.
struct Format {
  const char* name;
  uint32_t result;
  const char* codec;
  const char* ext;
};
const Format kFormats[] = {{"jpeg", QVNetThumbJpegWritten, "mjpeg", ".jpg"}, {"png", QVNetThumbPngWritten, "png", ".png"}};

// Each test gets its own simulator and temporary folder. Members are destroyed in reverse order,
// so the device goes away before the folder that its pictures were written to.
class ThumbnailSessions : public ::testing::Test {
 protected:
  // Fills in the callback for one kind of session and leaves the other null. The result borrows
  // the items, the recorder and m_folder, so it is good only while those live and until the next
  // Param call replaces m_folder.
  QVNetThumbnailsParam Param(const void* items, int32_t count, ThumbRecorder& recorder, const std::string& folder,
                             bool playback = true) {
    QVNetThumbnailsParam p{};
    p.list_param = items;
    p.list_param_size = count;
    if (playback) {
      p.playbackCallback = &ThumbRecorder::OnPlayback;
    } else {
      p.channelCallback = &ThumbRecorder::OnChannel;
    }
    p.user = &recorder;
    // Callers often pass a temporary string. The copy in the fixture keeps the pointer in p.folder
    // valid after this call returns.
    m_folder = folder;
    p.folder = m_folder.c_str();
    return p;
  }
  // The 811 requests the device received, oldest first.
  std::vector<devsim::LogEntry> Requests(uint16_t msgType) {
    // The caller chooses the message type: the tests use 811 for playback lists and 812 for
    // channel lists.
    std::vector<devsim::LogEntry> found;
    for (const devsim::LogEntry& e : device.sim->Log().Snapshot())
      if (e.head.MsgType == msgType) found.push_back(e);
    return found;
  }

  TimeScale scale{20};
  qvnettest::TempDir dir;
  LoggedInSim device;
  std::string m_folder;
};

}  // namespace

// Runs the same four items once per format, restarting the device with the other thumbnail_format
// each time. Each format writes below its own folder, so the file count at the end of a round is
// not mixed with the earlier one.
TEST_F(ThumbnailSessions, PlaybackWritesOnePictureFilePerItemThatHasOne) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(
        device.Start("srp", std::string(kThreeChannelsOneOffline) + "[pictures]\nthumbnail_format = " + f.name + "\n"));
    const devsim::DevSimConfig& cfg = device.sim->Config();
    // The third item's channel is offline. The folder does not exist yet and
    // its path ends in several '/'.
    const NewRecordDetailRsp items[] = {PlaybackItem(0, 0), PlaybackItem(1, 60), PlaybackItem(2, 120),
                                        PlaybackItem(0, 180)};
    const std::string folder = dir.file(std::string(f.name) + "/thumbs/");
    ThumbRecorder recorder;
    QVNetThumbnailsParam p = Param(items, 4, recorder, folder + "//");
    QVNetThumbnailsHandle handle = QVNetStartGetPlaybackThumbnails(device.Conn(), &p);
    ASSERT_NE(handle, nullptr);
    // The end callback has to come before the stop, because stopping a running session would cut
    // off the results still to come.
    ASSERT_TRUE(recorder.WaitForEnd(kPictureWaitMs));
    QVNetStopGetPlaybackThumbnails(&handle);
    EXPECT_EQ(handle, nullptr);

    const std::vector<ThumbResult> results = recorder.Results();
    // Four items and the end mark make five callbacks. The item on the offline channel counts too:
    // it gets a result without a picture.
    ASSERT_EQ(results.size(), 5u);
    // The channel of each item above, by index; keep both lists in step.
    const uint32_t channels[] = {0, 1, 2, 0};
    std::set<std::string> paths;
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const ThumbResult& r = results[i];
      ASSERT_FALSE(r.end);
      // The answer carries the item it answers at offset 64.
      EXPECT_EQ(std::memcmp(r.answer.data() + 64, &items[i], sizeof items[i]), 0);
      // The offline channel still gets an answer naming its item, but no path and no frame, and
      // the session goes on to item 3.
      if (channels[i] == 2) {
        EXPECT_EQ(r.result, QVNetThumbNoPicture);
        EXPECT_TRUE(r.path.empty());
        EXPECT_FALSE(r.hasFrame);
        continue;
      }
      EXPECT_EQ(r.result, f.result);
      EXPECT_TRUE(r.hasFrame);
      // Searching backwards from position 0 can match only at the start, so this asks whether the
      // path begins with the folder.
      EXPECT_EQ(r.path.rfind(folder, 0), 0u) << r.path;
      EXPECT_EQ(r.path.substr(r.path.size() - 4), f.ext);
      EXPECT_TRUE(ShowsChannel(r.path, f.codec, cfg, channels[i], static_cast<int>(i), cfg.channels[channels[i]].sub));
      paths.insert(r.path);
    }
    EXPECT_TRUE(results[4].end);
    // Pictures written within one millisecond keep distinct names; nothing
    // else is left in the folder.
    EXPECT_EQ(paths.size(), 3u);
    EXPECT_EQ(FolderEntries(folder).size(), 3u);
  }
}

TEST_F(ThumbnailSessions, ChannelThumbnailsWriteEachSnapshotAndEndWithTheDevicesEndMark) {
  ASSERT_TRUE(device.Start("srp", std::string(kThreeChannelsOneOffline) + "[pictures]\nthumbnail_format = png\n"));
  const devsim::DevSimConfig& cfg = device.sim->Config();
  // The channels are deliberately out of order, with the offline one in the middle. Results must
  // follow the list, not the channel numbers, and the missing picture must not end the session.
  const SnapPicForP2PReq items[] = {ChannelItem(1), ChannelItem(2), ChannelItem(0)};
  ThumbRecorder recorder;
  QVNetThumbnailsParam p = Param(items, 3, recorder, dir.file("channels"), false);
  QVNetChannelThumbnailsHandle handle = QVNetStartGetChannelThumbnails(device.Conn(), &p);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(recorder.WaitForEnd(kPictureWaitMs));
  QVNetStopGetChannelThumbnails(&handle);
  EXPECT_EQ(handle, nullptr);

  const std::vector<ThumbResult> results = recorder.Results();
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].result, QVNetThumbPngWritten);
  EXPECT_TRUE(ShowsChannel(results[0].path, "png", cfg, 1, 0, cfg.channels[1].sub));
  EXPECT_EQ(results[1].result, QVNetThumbNoPicture);
  EXPECT_TRUE(results[1].path.empty());
  EXPECT_EQ(results[2].result, QVNetThumbPngWritten);
  EXPECT_TRUE(ShowsChannel(results[2].path, "png", cfg, 0, 2, cfg.channels[0].sub));
  // A channel answer starts with its own record size, 40, and the callback hands that record on
  // from its first byte.
  EXPECT_EQ(LeU32(results[2].answer.data()), 40u);  // the device's answer record
  EXPECT_TRUE(results[3].end);
  // One request carries the whole list; the three items are not asked for one by one.
  EXPECT_EQ(Requests(812).size(), 1u);
}

TEST_F(ThumbnailSessions, ItemsShorterThanTheirSlotAreWidenedWithZeros) {
  ASSERT_TRUE(device.Start("srp", kThreeChannelsOneOffline));
  // Items of 40 bytes: the record search's first 40 bytes, channel included.
  std::vector<uint8_t> items(3 * 40);
  // i % 2 gives channels 0, 1 and 0, which are both online, so each item can be expected to bring
  // a picture.
  for (uint32_t i = 0; i < 3; ++i) {
    const NewRecordDetailRsp item = PlaybackItem(i % 2, i * 60);
    std::memcpy(items.data() + i * 40, &item, 40);
    // The copied item still states its full size. It must state 40, because the library takes the
    // distance between items from this field.
    PutLeU32(items.data() + i * 40, 40);
  }
  ThumbRecorder recorder;
  QVNetThumbnailsParam p = Param(items.data(), 3, recorder, dir.file("narrow"));
  QVNetThumbnailsHandle handle = QVNetStartGetPlaybackThumbnails(device.Conn(), &p);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(recorder.WaitForEnd(kPictureWaitMs));
  QVNetStopGetPlaybackThumbnails(&handle);

  const std::vector<devsim::LogEntry> sent = Requests(811);
  ASSERT_EQ(sent.size(), 1u);
  // Three items of 40 bytes, 120 in all, go out as three 48-byte slots, 144 in all.
  ASSERT_EQ(sent[0].body.size(), 3u * 48);
  for (uint32_t i = 0; i < 3; ++i) {
    // The comparison includes the size field, so a widened item still says 40 on the wire; only
    // the 8 bytes behind it are new.
    EXPECT_EQ(std::memcmp(sent[0].body.data() + i * 48, items.data() + i * 40, 40), 0) << i;
    EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin() + i * 48 + 40, sent[0].body.begin() + i * 48 + 48),
              std::vector<uint8_t>(8, 0))
        << i;
  }
  const std::vector<ThumbResult> results = recorder.Results();
  ASSERT_EQ(results.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(results[i].result, QVNetThumbJpegWritten) << i;
}

TEST_F(ThumbnailSessions, BrokenAttemptIsFollowedByOneForTheItemsLeft) {
  ASSERT_TRUE(device.Start("legacy", kThreeChannelsOneOffline));
  // Makes the device break off its answer. The requests checked below show the effect: two items
  // are done by then and two are left for the second attempt.
  ASSERT_EQ(device.sim->Command("thumbnail-break 2"), "ok");
  const NewRecordDetailRsp items[] = {PlaybackItem(0, 0), PlaybackItem(1, 60), PlaybackItem(0, 120),
                                      PlaybackItem(1, 180)};
  ThumbRecorder recorder;
  QVNetThumbnailsParam p = Param(items, 4, recorder, dir.file("retry"));
  QVNetThumbnailsHandle handle = QVNetStartGetPlaybackThumbnails(device.Conn(), &p);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(recorder.WaitForEnd(kPictureWaitMs));
  QVNetStopGetPlaybackThumbnails(&handle);

  const std::vector<devsim::LogEntry> sent = Requests(811);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body.size(), 4u * 48);
  ASSERT_EQ(sent[1].body.size(), 2u * 48);
  // The second request starts at item 2, so the items already answered are not asked for again.
  EXPECT_EQ(std::memcmp(sent[1].body.data(), &items[2], 2 * 48), 0);
  const std::vector<ThumbResult> results = recorder.Results();
  ASSERT_EQ(results.size(), 5u);
  // The results of both attempts form one sequence in the order of the list, with each item
  // reported once and a single end mark behind them.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(results[i].result, QVNetThumbJpegWritten) << i;
    EXPECT_EQ(std::memcmp(results[i].answer.data() + 64, &items[i], 48), 0) << i;
  }
  // One file per item: the attempt that broke leaves no partial or duplicate file behind.
  EXPECT_EQ(FolderEntries(dir.file("retry")).size(), 4u);
}

TEST_F(ThumbnailSessions, StartRefusesListsItCannotSend) {
  ASSERT_TRUE(device.Start("srp", kThreeChannelsOneOffline));
  // These items are valid, so a row that uses them is refused for the one thing that row gets
  // wrong.
  const NewRecordDetailRsp items[] = {PlaybackItem(0, 0), PlaybackItem(1, 60)};
  // Wider than both slots (48 bytes for playback, 56 for channel items).
  std::vector<uint8_t> tooWide(57 * 2, 0);
  // Setting the size of the first item is enough, since the width of the whole list is judged by
  // it.
  PutLeU32(tooWide.data(), 57);
  NewRecordDetailRsp tooNarrow = items[0];
  // 3 bytes can't even hold the 4-byte size field at the start of the item.
  tooNarrow.StructSize = 3;
  const std::string file = dir.file("plain-file");
  std::filesystem::create_directories(dir.path());
  { std::ofstream(file) << "x"; }
  struct Case {
    const char* what;
    const void* items;
    int32_t count;
    std::string folder;
    bool callback;
  };
  const Case cases[] = {
      {"no items", nullptr, 2, dir.file("a"), true},
      {"count 0", items, 0, dir.file("a"), true},
      {"negative count", items, -1, dir.file("a"), true},
      {"first item wider than its slot", tooWide.data(), 2, dir.file("a"), true},
      {"first item narrower than its size field", &tooNarrow, 1, dir.file("a"), true},
      {"no callback", items, 2, dir.file("a"), false},
      {"folder under a file", items, 2, file + "/sub", true},
  };
  for (const Case& c : cases) {
    ThumbRecorder recorder;
    QVNetThumbnailsParam p = Param(c.items, c.count, recorder, c.folder);
    // Param fills in the playback callback, so the row without one has to take it out again.
    if (!c.callback) p.playbackCallback = nullptr;
    EXPECT_EQ(QVNetStartGetPlaybackThumbnails(device.Conn(), &p), nullptr) << c.what;
    EXPECT_EQ(QVNetStartGetChannelThumbnails(device.Conn(), &p), nullptr) << c.what;
  }
  QVNetThumbnailsParam p{};
  // A null parameter block and a null connection are refused with a null handle instead of a
  // crash.
  EXPECT_EQ(QVNetStartGetPlaybackThumbnails(device.Conn(), nullptr), nullptr);
  EXPECT_EQ(QVNetStartGetPlaybackThumbnails(nullptr, &p), nullptr);
  QVNetThumbnailsHandle none = nullptr;
  // Stopping is harmless both for a handle that is already null and for a null pointer to a
  // handle.
  QVNetStopGetPlaybackThumbnails(&none);
  QVNetStopGetPlaybackThumbnails(nullptr);
}

TEST_F(ThumbnailSessions, StopWhileWaitingForTheLoginEndsTheTasksWithoutACallback) {
  // Declared before the connection, so it outlives it and status codes still have somewhere to go
  // while the connection is being stopped.
  StatusRecorder status;
  QVNetConnectionParam cp = DirectParam("127.0.0.1", 1, "admin", "secret1", status, true);
  // No device is expected on port 1 of the local machine, so the login does not complete and both
  // sessions stay in their waiting phase.
  ConnGuard idle(QVNetConnectionStartEx(&cp));
  ASSERT_NE(idle.get(), nullptr);
  const NewRecordDetailRsp items[] = {PlaybackItem(0, 0)};
  ThumbRecorder recorder;
  QVNetThumbnailsParam p = Param(items, 1, recorder, dir.file("never"));
  QVNetThumbnailsHandle playback = QVNetStartGetPlaybackThumbnails(idle.get(), &p);
  ASSERT_NE(playback, nullptr);
  // The same block now serves the channel session: the callback is added and the list swapped,
  // while the count of 1, the recorder and the folder stay.
  p.channelCallback = &ThumbRecorder::OnChannel;
  const SnapPicForP2PReq channelItems[] = {ChannelItem(0)};
  p.list_param = channelItems;
  QVNetChannelThumbnailsHandle channel = QVNetStartGetChannelThumbnails(idle.get(), &p);
  ASSERT_NE(channel, nullptr);
  // Both sessions poll for the login; the stops end them at once.
  QVNetStopGetPlaybackThumbnails(&playback);
  QVNetStopGetChannelThumbnails(&channel);
  EXPECT_EQ(playback, nullptr);
  EXPECT_EQ(channel, nullptr);
  // Not even the end mark is reported: a session stopped before its login ends silently.
  EXPECT_TRUE(recorder.Results().empty());
  EXPECT_TRUE(FolderEntries(dir.file("never")).empty());
}
