// File conversion sessions on a recording downloaded from the simulator:
// the private record file becomes an AVI and that AVI an MP4 through the C
// interface, every packet kept (ffmpeg's per-packet MD5 of the AVI equals
// the recording's frames, the MP4 made from the AVI equals the one made
// from the record file, the decoded pictures of both containers are equal),
// with rising progress ending at 100; bad requests, stops and the end of a
// session during a conversion.
#include <gtest/gtest.h>

#include <list>

#include "fixtures/FfmpegBatch.h"
#include "fixtures/FrameListing.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/net/upgrade/UpgradeTestUtil.h"
#include "sdk/play/record/RecordFileFactory.h"
#include "support/TempDir.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/sessions/convert_file.h"

using namespace qvnet;

using namespace sessiontest;

namespace {

const std::vector<std::string> kPacketMd5 = {"-c", "copy", "-f", "framemd5"};
const std::vector<std::string> kPictureMd5 = {"-f", "framemd5"};

class ConvertFile : public SessionSimTest {
 protected:
  void SetUp() override {
    StartSim();
    ASSERT_TRUE(dir.ok());
  }

  std::string Request(const std::string& source, const std::string& target) {
    Json::Value request;
    request["source file"] = source;
    request["target file"] = target;
    return qvwrapper::WriteJsonText(request);
  }

  // Converts through the C interface and waits for the last progress; the
  // progress values in order.
  std::vector<int> Convert(const std::string& source, const std::string& target) {
    TextLog& log = NewLog();
    void* job = qv_start_convert_file(Request(source, target).c_str(), &TextLog::On, &log);
    EXPECT_NE(job, nullptr);
    if (job == nullptr) return {};
    EXPECT_GE(log.WaitFor([](const Json::Value& v) { return v["progress"].asInt() == 100 || v["progress"].asInt() < 0; },
                          kWaitMs),
              0);
    EXPECT_EQ(qv_stop_convert_file(job), 0);
    std::vector<int> progress;
    for (const Json::Value& v : log.Texts()) progress.push_back(v["progress"].asInt());
    EXPECT_TRUE(log.AllParsed());
    return progress;
  }

  // The video payloads of a record file back to back, as an elementary stream.
  static size_t WriteVideoStream(const std::string& recordFile, const std::string& streamPath) {
    std::unique_ptr<CBaseRecordFile> file = CreateRecordFileForName(recordFile.c_str());
    EXPECT_TRUE(file && file->Open(recordFile.c_str(), true) == 0);
    if (!file) return 0;
    std::vector<uint8_t> frame;
    std::vector<uint8_t> stream;
    size_t frames = 0;
    uint32_t size = 0;
    while (file->ReadNextFrame(frame, &size) == 0) {
      QVFrameHead head;
      std::memcpy(&head, frame.data(), sizeof head);
      if (!IsVideoFrame(head)) continue;
      stream.insert(stream.end(), frame.begin() + sizeof head, frame.begin() + sizeof head + head.FrameSize);
      ++frames;
    }
    EXPECT_TRUE(upgradetest::WriteBytes(streamPath, stream));
    return frames;
  }

  static void ExpectRisingTo100(const std::vector<int>& progress) {
    ASSERT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]) << "at " << i;
    EXPECT_GE(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
  }

  qvtest::TempDir dir;
};

}  // namespace

TEST_F(ConvertFile, RecordFileToAviToMp4KeepsEveryPacketWithRisingProgress) {
  wraptest::LogCapture lines;
  const std::string rf = dir.file("source.rf");
  ASSERT_TRUE(DownloadSpan(1, Utc(2024, 5, 1), kMay1At8 + 1, kMay1At8 + 9, rf));
  const std::string avi = dir.file("step1.avi");
  const std::string mp4 = dir.file("step2.mp4");
  const std::string direct = dir.file("direct.mp4");
  ExpectRisingTo100(Convert(rf, avi));
  ExpectRisingTo100(Convert(avi, mp4));
  ExpectRisingTo100(Convert(rf, direct));

  const std::string ref = dir.file("ref.h264");
  const size_t frames = WriteVideoStream(rf, ref);
  ASSERT_GT(frames, 100u);  // 8 s at 25 fps
  qvtest::FfmpegBatch listings;
  const std::string refIn = std::to_string(listings.addInput(ref, {"-f", "h264"})) + ":v";
  const std::string aviIn = std::to_string(listings.addInput(avi)) + ":v:0";
  const std::string mp4In = std::to_string(listings.addInput(mp4)) + ":v:0";
  const std::string directIn = std::to_string(listings.addInput(direct)) + ":v:0";
  listings.addOutput(refIn, kPacketMd5, dir.file("ref.packets"));
  listings.addOutput(aviIn, kPacketMd5, dir.file("avi.packets"));
  listings.addOutput(mp4In, kPacketMd5, dir.file("mp4.packets"));
  listings.addOutput(directIn, kPacketMd5, dir.file("direct.packets"));
  listings.addOutput(aviIn, kPictureMd5, dir.file("avi.pictures"));
  listings.addOutput(mp4In, kPictureMd5, dir.file("mp4.pictures"));
  ASSERT_TRUE(listings.run());

  const qvtest::FrameListing aviPackets = qvtest::readFrameListing(dir.file("avi.packets"));
  EXPECT_EQ(aviPackets.packets.size(), frames);
  EXPECT_EQ(aviPackets.sizeAndHash(), qvtest::readFrameListing(dir.file("ref.packets")).sizeAndHash());
  const qvtest::FrameListing mp4Packets = qvtest::readFrameListing(dir.file("mp4.packets"));
  EXPECT_EQ(mp4Packets.packets.size(), frames);
  EXPECT_EQ(mp4Packets.sizeAndHash(), qvtest::readFrameListing(dir.file("direct.packets")).sizeAndHash());
  const qvtest::FrameListing aviPictures = qvtest::readFrameListing(dir.file("avi.pictures"));
  EXPECT_EQ(aviPictures.packets.size(), frames);
  EXPECT_EQ(qvtest::readFrameListing(dir.file("mp4.pictures")).hashes(), aviPictures.hashes());

  size_t starts = 0, stops = 0;
  for (const std::string& line : lines.Lines()) {
    starts += line == "[:] call <convert_file_type start> result:success\n";
    stops += line == "[:] call <convert_file_type stop> result:success\n";
  }
  EXPECT_EQ(starts, 3u);
  EXPECT_EQ(stops, 3u);
}

TEST_F(ConvertFile, BadRequestsStartNothingAndSayWhy) {
  wraptest::LogCapture lines;
  TextLog& log = NewLog();
  EXPECT_EQ(qv_start_convert_file("{not json", &TextLog::On, &log), nullptr);
  EXPECT_EQ(qv_start_convert_file(Request(dir.file("missing.rf"), dir.file("out.avi")).c_str(), &TextLog::On, &log),
            nullptr);
  EXPECT_EQ(qv_stop_convert_file(nullptr), -5);
  EXPECT_EQ(log.Count(), 0u);
  const std::vector<std::string> got = lines.Lines();
  EXPECT_NE(std::find(got.begin(), got.end(), "[:] call <convert_file_type start> error:qv_parse_json_error\n"),
            got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "[:] call <convert_file_type start> result:fail\n"), got.end());
  // A failed start leaves no stop line behind (no player instance kept).
  EXPECT_EQ(std::count(got.begin(), got.end(), "[:] call <convert_file_type stop> result:success\n"), 0);
}

TEST_F(ConvertFile, EndingTheSessionMidConversionStopsItFirstAndASecondStopIsSilent) {
  const std::string rf = dir.file("source.rf");
  ASSERT_TRUE(DownloadSpan(2, Utc(2024, 5, 1), kMay1At8, kMay1At8 + 10, rf));
  for (int round = 0; round < 5; ++round) {
    TextLog& log = NewLog();
    auto session = std::make_unique<convert_file_type>();
    ASSERT_EQ(session->start(Request(rf, dir.file("out" + std::to_string(round) + ".mp4")).c_str(), &TextLog::On,
                             &log),
              0);
    // Deleted at once, mid-way: the conversion stops before the session
    // goes (ASan and TSan see any progress that reached freed memory).
    session.reset();
    const size_t seen = log.Count();
    EXPECT_LE(seen, 11u);
  }
  wraptest::LogCapture lines;
  convert_file_type idle;
  EXPECT_EQ(idle.stop(), 0);
  EXPECT_EQ(idle.stop(), 0);
  EXPECT_TRUE(lines.Lines().empty());
}
