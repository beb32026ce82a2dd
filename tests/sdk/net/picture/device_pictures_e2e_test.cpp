// Stored device pictures against the simulator: the query lists them, the
// fetch streams them (JPEG and PNG files that open as pictures), the delete
// removes them, and the statuses follow the device's end marks and refusals.
#include <gtest/gtest.h>

#include <cstring>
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

// This is 2024-05-01 08:00:00 UTC. With three pictures 60 seconds apart, they lie at 08:00:00,
// 08:01:00 and 08:02:00 on each of the two channels.
constexpr int64_t kFirstPictureS = 1714550400;  // the simulator's first stored picture
const char kPictures[] = "[device]\nchannels = 2\n[pictures]\nstored = 3\ninterval_s = 60\n";

// The device's request: length, channel, begin, end, type, spare, and room
// for the session value at 32.
std::vector<uint8_t> PictureRequest(uint32_t channel, int64_t beginS, int64_t endS) {
  // The buffer starts as zeros and only the length, channel, begin at 8 and end at 16 are filled
  // in. The session value at 32 is left at 0, which is what lets the test below see that the
  // library supplied one.
  std::vector<uint8_t> request(40, 0);
  PutLeU32(request.data(), static_cast<uint32_t>(request.size()));
  PutLeU32(request.data() + 4, channel);
  const DateTime begin = DateTimeOf(beginS), end = DateTimeOf(endS);
  std::memcpy(request.data() + 8, &begin, sizeof begin);
  std::memcpy(request.data() + 16, &end, sizeof end);
  return request;
}

// This body has no length in front, so the offsets differ from PictureRequest: the channel is at
// 0, begin at 4 and end at 12. Operation 104 lists pictures and 105 deletes them. The recorder is
// stored by address and must outlive the callbacks.
QVNetPictureQueryParam QueryParam(uint32_t operation, uint32_t channel, int64_t beginS, int64_t endS,
                                  QueryRecorder& recorder) {
  QVNetPictureQueryParam p{};
  p.operation = operation;
  PutLeU32(p.body, channel);
  const DateTime begin = DateTimeOf(beginS), end = DateTimeOf(endS);
  std::memcpy(p.body + 4, &begin, sizeof begin);
  std::memcpy(p.body + 12, &end, sizeof end);
  p.itemCallback = &QueryRecorder::OnItem;
  p.resultCallback = &QueryRecorder::OnResult;
  p.user = &recorder;
  return p;
}

// The helpers run one session each and leave the comparison to the tests. Fetch returns void
// because the ASSERT macros need that; a failed ASSERT leaves only Fetch, and the calling test
// goes on.
class DevicePictures : public ::testing::Test {
 protected:
  // Runs one picture session to its end; its statuses and pictures.
  void Fetch(const std::vector<uint8_t>& request, PictureRecorder& recorder) {
    QVNetGetPictureParam p{request.data(), &PictureRecorder::OnPicture, &PictureRecorder::OnStatus, &recorder};
    QVNetPictureHandle handle = QVNetStartGetPicture(device.Conn(), &p);
    ASSERT_NE(handle, nullptr);
    // The closed status is the one to wait for because it comes last, after the pictures and after
    // any repeated attempts. By then the recorder holds the whole sequence.
    ASSERT_TRUE(recorder.WaitForCode(QVNetMsgRecordPlayClosed, kPictureWaitMs));
    QVNetStopGetPicture(&handle);
    EXPECT_EQ(handle, nullptr);
  }
  // Returns a value, so it has to use EXPECT rather than ASSERT. If the end never comes, the test
  // goes on with the items received so far.
  std::vector<std::vector<uint8_t>> Query(uint32_t channel, int64_t beginS, int64_t endS) {
    QueryRecorder recorder;
    const QVNetPictureQueryParam p = QueryParam(104, channel, beginS, endS, recorder);
    EXPECT_NE(QVNetQueryOrDelPicture(device.Conn(), &p), 0u);
    EXPECT_TRUE(recorder.WaitForEnd(kPictureWaitMs));
    return recorder.Items();
  }
  // Counts over the whole log since the simulator started. A test with several sessions has to
  // subtract the count taken before.
  size_t Requests277() {
    size_t n = 0;
    for (const devsim::LogEntry& e : device.sim->Log().Snapshot()) n += e.head.MsgType == 277 ? 1 : 0;
    return n;
  }

  TimeScale scale{20};
  qvnettest::TempDir dir;
  LoggedInSim device;
};

}  // namespace

TEST_F(DevicePictures, QueryFetchAndDeleteTheDevicesPictures) {
  ASSERT_TRUE(device.Start("srp", kPictures));
  const devsim::DevSimConfig& cfg = device.sim->Config();
  // An hour is ample: the last stored picture is 120 seconds after the first.
  const int64_t endS = kFirstPictureS + 3600;

  const std::vector<std::vector<uint8_t>> listed = Query(1, kFirstPictureS, endS);
  // An ASSERT, because the loop below indexes three entries.
  ASSERT_EQ(listed.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    // Each record begins with its own length, 28, followed by the picture's time at offset 4.
    // Entry 2 must therefore show 08:02:00.
    EXPECT_EQ(LeU32(listed[k].data()), 28u);
    const DateTime want = DateTimeOf(kFirstPictureS + 60 * int64_t(k));
    EXPECT_EQ(std::memcmp(listed[k].data() + 4, &want, sizeof want), 0) << k;
  }

  PictureRecorder recorder;
  Fetch(PictureRequest(1, kFirstPictureS, endS), recorder);
  EXPECT_EQ(recorder.Codes(), (std::vector<uint32_t>{QVNetMsgRecordPlayIFrameEnd, QVNetMsgRecordPlayClosed}));
  const std::vector<PictureSeen> pictures = recorder.Pictures();
  ASSERT_EQ(pictures.size(), 3u);
  // The device keeps JPEG and PNG pictures in turn; kind 5 marks its JPEGs.
  const struct {
    uint32_t kind;
    const char* codec;
    const char* ext;
  } expected[] = {{5, "mjpeg", ".jpg"}, {1, "png", ".png"}, {5, "mjpeg", ".jpg"}};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(pictures[k].kind, expected[k].kind);
    // The kind arrives twice, in the picture struct and as a callback argument, and both must
    // agree.
    EXPECT_EQ(pictures[k].kindArgument, static_cast<int>(expected[k].kind));
    // Picture times are in microseconds. Picture 1 is at second 1714550460, so its time is
    // 1714550460000000.
    EXPECT_EQ(pictures[k].time, uint64_t(kFirstPictureS + 60 * int64_t(k)) * 1000000);
    // The counter drawn in each picture is its index, so this also proves that the pictures came
    // in order and none was repeated.
    EXPECT_TRUE(BytesShowChannel(pictures[k].data, dir.file("picture" + std::to_string(k) + expected[k].ext),
                                 expected[k].codec, cfg, 1, static_cast<int>(k), cfg.channels[1].main));
  }
  // The request went out with the login's session value at offset 32.
  devsim::LogEntry sent;
  ASSERT_TRUE(device.sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == 277; }, kPictureWaitMs,
                                        &sent));
  ASSERT_EQ(sent.body.size(), 40u);
  // The test does not know the session value, so it checks only that the zero from PictureRequest
  // was replaced.
  EXPECT_NE(LeU32(sent.body.data() + 32), 0u);

  // Deleting the first picture leaves the other two.
  QueryRecorder deleted;
  // Begin and end are the same second, so the range includes both ends and matches exactly one
  // picture. The next one is 60 seconds later.
  const QVNetPictureQueryParam del = QueryParam(105, 1, kFirstPictureS, kFirstPictureS, deleted);
  EXPECT_NE(QVNetQueryOrDelPicture(device.Conn(), &del), 0u);
  uint32_t ack = 99, count = 0;
  ASSERT_TRUE(deleted.WaitForResult(kPictureWaitMs, ack, count));
  EXPECT_EQ(ack, 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(Query(1, kFirstPictureS, endS).size(), 2u);
  EXPECT_EQ(Query(0, kFirstPictureS, endS).size(), 3u);  // another channel's pictures stay
}

TEST_F(DevicePictures, NoPicturesEndsAfterOneAttempt) {
  ASSERT_TRUE(device.Start("legacy", kPictures));
  PictureRecorder recorder;
  // The window ends an hour before the first picture, so the device has nothing to send.
  Fetch(PictureRequest(0, kFirstPictureS - 7200, kFirstPictureS - 3600), recorder);
  EXPECT_EQ(recorder.Codes(), (std::vector<uint32_t>{QVNetMsgRecordPlayNoData, QVNetMsgRecordPlayClosed}));
  EXPECT_TRUE(recorder.Pictures().empty());
  // An empty range is a final answer and is not tried again, unlike the refusals in the next test,
  // which lead to three requests.
  EXPECT_EQ(Requests277(), 1u);
}

TEST_F(DevicePictures, RefusalsAreReportedWhileAnotherAttemptFollows) {
  ASSERT_TRUE(device.Start("srp", kPictures));
  struct Case {
    uint16_t ack;
    uint32_t code;
  };
  // Each case pairs the device's refusal with the status expected for it. A code of 0 means that
  // the refusal has no status of its own, so only the closed status arrives.
  const Case cases[] = {{322, QVNetMsgRecordPlayDevicePlayback}, {407, QVNetMsgNoPlaybackAuth},
                        {409, QVMetMsgPreviewActivateFaile}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ack);
    const size_t before = Requests277();
    // The trailing 3 makes the simulator refuse three requests in a row, enough for all attempts
    // of one session. None is left over for the next case.
    ASSERT_EQ(device.sim->Command("refuse 277 " + std::to_string(c.ack) + " 3"), "ok");
    PictureRecorder recorder;
    Fetch(PictureRequest(0, kFirstPictureS, kFirstPictureS + 3600), recorder);
    // Three attempts, each refused; the last refusal is not reported.
    const std::vector<uint32_t> want =
        c.code != 0 ? std::vector<uint32_t>{c.code, c.code, QVNetMsgRecordPlayClosed}
                    : std::vector<uint32_t>{QVNetMsgRecordPlayClosed};
    // For refusal 322 the first two attempts each report the playback status, the third reports
    // nothing, and the closed status ends the list: three codes for three requests.
    EXPECT_EQ(recorder.Codes(), want);
    EXPECT_EQ(Requests277() - before, 3u);
  }
  // A refusal once, then the pictures.
  ASSERT_EQ(device.sim->Command("refuse 277 68"), "ok");
  PictureRecorder recorder;
  Fetch(PictureRequest(0, kFirstPictureS, kFirstPictureS + 3600), recorder);
  EXPECT_EQ(recorder.Codes(), (std::vector<uint32_t>{QVNetMsgNoBandWidth, QVNetMsgRecordPlayIFrameEnd,
                                                     QVNetMsgRecordPlayClosed}));
  EXPECT_EQ(recorder.Pictures().size(), 3u);
}

TEST_F(DevicePictures, StartAndQueryRefuseMissingArguments) {
  ASSERT_TRUE(device.Start("srp", kPictures));
  QVNetGetPictureParam p{};
  EXPECT_EQ(QVNetStartGetPicture(device.Conn(), &p), nullptr);  // no request
  EXPECT_EQ(QVNetStartGetPicture(device.Conn(), nullptr), nullptr);
  EXPECT_EQ(QVNetQueryOrDelPicture(device.Conn(), nullptr), 0u);
  QVNetPictureQueryParam q{};
  // The connection is null here, so the zeroed parameter is not what is being tested.
  EXPECT_EQ(QVNetQueryOrDelPicture(nullptr, &q), 0u);
  // Stopping without a connection, with id 0 or with a null handle must simply return; the test
  // passes if none of these calls crashes.
  QVNetQueryOrDelPictureStop(nullptr, 5);
  QVNetQueryOrDelPictureStop(device.Conn(), 0);
  QVNetPictureHandle none = nullptr;
  QVNetStopGetPicture(&none);
}
