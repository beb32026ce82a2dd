// The older download session against the simulator: one file with the
// single-file callback, lists with the list callback, the span request, the
// picture flavour, and a break after the first file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "RecordTestUtil.h"
#include "support/TempDir.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/play/record/BaseRecordFile.h"

using namespace recordtest;

namespace {

// The message type under which the simulator logs a picture request.
constexpr uint16_t kPictures = 406;

// StructSize is the length of the item in the request, where the tests compare all 28 bytes.
// Fields not set here stay zero.
RecordDetailRsp Item(int64_t fromS, int64_t toS, uint32_t bytes) {
  RecordDetailRsp r{};
  r.StructSize = 28;
  r.begin = Dt(fromS);
  r.end = Dt(toS);
  r.fileSize = bytes;
  return r;
}

QVNetDownloadFileItem FileItem(const std::string& path) {
  QVNetDownloadFileItem f{};
  // The struct starts zeroed and one byte is left free, so the name is always terminated.
  path.copy(f.name, sizeof f.name - 1);
  return f;
}

// The bare frame records of a picture download.
size_t CountRecords(const std::string& path) {
  // Opened with the base reader directly instead of by name: the file is called .jpg but holds
  // frame records.
  CBaseRecordFile file;
  // An unreadable file counts as 0 records and so fails the test's expected number.
  if (file.Open(path.c_str(), true) != 0) return 0;
  std::vector<uint8_t> buffer;
  uint32_t size = 0;
  size_t n = 0;
  while (file.ReadNextFrame(buffer, &size) == 0) ++n;
  return n;
}

// A list request (forms 2 and 3 share these fields) with the list callback.
template <class Param, class File>
Param ListParam(const RecordDetailRsp* records, const File* files, uint32_t count, DownloadEvents& events) {
  // Starts zeroed, so the fields that only one of the forms has are off until a test sets them.
  // The records and files are only pointed at and must outlive the start call.
  Param p{};
  p.records = records;
  p.files = files;
  p.count = count;
  p.statusCallback = &DownloadEvents::OnStatus;
  p.user = &events;
  return p;
}

class ListDownload : public RecordSimTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    StartRecordSim();
  }
  // Counts whole frames with their heads, in 32 bits like the fileSize field it fills.
  uint32_t Bytes(int64_t fromS, int64_t toS) {
    uint32_t n = 0;
    for (const auto& f : sim->RecordedFrames(0, 0, Us(fromS), Us(toS))) n += f.size();
    return n;
  }

  qvtest::TempDir dir;
};

}  // namespace

TEST_F(ListDownload, OneFileWithTheSingleFileCallback) {
  const RecordDetailRsp record = Item(kRecordB, kRecordB + 6, Bytes(kRecordB, kRecordB + 6));
  const QVNetDownloadFileItem file = FileItem(dir.file("one.avi"));
  DownloadEvents events;
  QVNetDownloadRecordParam p{};
  p.channel = 0;
  p.record = &record;
  p.file = &file;
  p.statusCallback = &DownloadEvents::OnSingleStatus;
  p.user = &events;
  QVNetDownloadRecordHandle handle = QVNetStartDownloadRecord(conn->Handle(), &p);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(events.WaitFor(QVNetMsgDownloadRecordClosed, kWaitMs));
  QVNetStopDownloadRecord(&handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_TRUE(SameFrames(ReadRecordFile(dir.file("one.avi")),
                         InfoOf(sim->RecordedFrames(0, 0, Us(kRecordB), Us(kRecordB + 6)))));
  // How many percentages arrive is not fixed, so they are only checked for their range and left
  // out; the codes that remain have a definite order.
  std::vector<uint32_t> codes;
  for (const DownloadEvents::Event& e : events.Events()) {
    if (e.code == QVNetMsgDownloadRecordPercent) {
      EXPECT_LE(e.value, 100u);
    }
    else
      codes.push_back(e.code);
  }
  EXPECT_EQ(codes, (std::vector<uint32_t>{QVNetMsgDownloadRecordOK, QVNetMsgDownloadRecordClosed}));
  // Form 1: the short head, the one record as given.
  const auto requests = Logged(*sim, kDownloadMsgType);
  ASSERT_FALSE(requests.empty());
  const auto& request = requests.back();
  // A short head of 12 bytes and one record of 28 make 40 bytes.
  ASSERT_EQ(request.body.size(), 12u + 28u);
  EXPECT_EQ(LeU32(&request.body[0]), 12u);
  EXPECT_EQ(LeU32(&request.body[4]), conn->SessionValue());
  EXPECT_EQ(std::memcmp(&request.body[12], &record, 28), 0);
  EXPECT_EQ(request.head.ReqFlag, 0);
}

TEST_F(ListDownload, ASpanRequestCarriesOneItemFromTheFirstBeginToTheLastEnd) {
  // The sizes are dummies: this test looks at the request and stops the download before its end.
  const RecordDetailRsp records[] = {Item(kRecordA, kRecordA + 4, 1), Item(kRecordB, kRecordB + 6, 1)};
  const QVNetDownloadFileItem files[] = {FileItem(dir.file("1.rf")), FileItem(dir.file("2.rf"))};
  DownloadEvents events;
  QVNetDownloadRecordParamEx p = ListParam<QVNetDownloadRecordParamEx>(records, files, 2, events);
  p.spanFlag = 1;
  p.longHead = 1;
  QVNetDownloadRecordHandle handle = QVNetStartDownloadRecordEx(conn->Handle(), &p);
  ASSERT_NE(handle, nullptr);
  // Any sub-type counts (-1), and one message is enough. Waiting for it matters, as an immediate
  // stop could come before the request was sent.
  ASSERT_TRUE(WaitLogged(*sim, kDownloadMsgType, -1, 1, kWaitMs));
  QVNetStopDownloadRecord(&handle);
  const auto requests = Logged(*sim, kDownloadMsgType);
  ASSERT_FALSE(requests.empty());
  const auto& request = requests.front();
  EXPECT_EQ(request.head.ReqFlag, 1);
  // Two records were passed but only one item of 28 bytes follows the head, 52 bytes in all.
  ASSERT_EQ(request.body.size(), 24u + 28u);
  EXPECT_EQ(LeU32(&request.body[0]), 24u);
  EXPECT_EQ(request.body[12], 1);  // the long-head flag
  EXPECT_EQ(LeU32(&request.body[24]), 28u);
  EXPECT_EQ(std::memcmp(&request.body[28], &records[0].begin, 8), 0);
  // The end of the last record, 08:00:16. With the begin at 08:00:00 the item also covers the gap
  // between the two recordings.
  EXPECT_EQ(std::memcmp(&request.body[36], &records[1].end, 8), 0);
  // The rest of the item stays zero; it describes a span, not one of the records passed in.
  for (size_t i = 44; i < 52; ++i) EXPECT_EQ(request.body[i], 0);
}

TEST_F(ListDownload, PicturesAreWrittenAsTheyComeAndAnEmptyItemReportsNoFile) {
  // The second item asks for an hour of May 6, a day on which the simulator has no recording.
  const RecordDetailRsp records[] = {Item(kRecordB, kRecordB + 6, 0), Item(Utc(2024, 5, 6, 1), Utc(2024, 5, 6, 2), 0)};
  const QVNetDownloadFileItem files[] = {FileItem(dir.file("pictures.jpg")), FileItem(dir.file("none.jpg"))};
  DownloadEvents events;
  const QVNetDownloadRecordParamEx p = ListParam<QVNetDownloadRecordParamEx>(records, files, 2, events);
  QVNetDownloadRecordHandle handle = QVNetStartDownloadPictureEx(conn->Handle(), &p);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(events.WaitFor(QVNetMsgDownloadRecordClosed, kWaitMs));
  QVNetStopDownloadPicture(&handle);
  // An item without data does not end the list: it is reported in its turn and the closing code
  // still follows.
  EXPECT_EQ(events.Codes(), (std::vector<uint32_t>{QVNetMsgDownloadRecordOK, QVNetMsgDownloadRecordNoFile,
                                                   QVNetMsgDownloadRecordClosed}));
  EXPECT_EQ(CountRecords(dir.file("pictures.jpg")), 6u);  // the key frames of 6 s
  // Both items travel in one picture request.
  EXPECT_EQ(Logged(*sim, kPictures).size(), 1u);
}

TEST_F(ListDownload, ABreakAfterTheFirstFileEndsTheListAsAFailure) {
  // The first file's 100 frames come whole, then the socket breaks in the
  // second: after a completed file the session does not reconnect.
  ASSERT_EQ(sim->Command("cut-after 130"), "ok");
  const RecordDetailRsp records[] = {Item(kRecordA, kRecordA + 4, Bytes(kRecordA, kRecordA + 4)),
                                     Item(kRecordB, kRecordB + 6, Bytes(kRecordB, kRecordB + 6))};
  // This form has its own file struct, so the names are copied here instead of through FileItem;
  // the zeroed array terminates them.
  QVNetDownloadFileItemEx files[2] = {};
  dir.file("first.mp4").copy(files[0].name, sizeof files[0].name - 1);
  dir.file("second.mp4").copy(files[1].name, sizeof files[1].name - 1);
  DownloadEvents events;
  QVNetNewDownloadRecordParam p = ListParam<QVNetNewDownloadRecordParam>(records, files, 2, events);
  // The head word sits at byte 20 of the body, inside the long head of 24 bytes but beyond the
  // short one of 12.
  p.longHead = 1;
  p.headWord = 0x01020304;
  QVNetDownloadRecordHandle handle = QVNetStartNewDownloadRecordEx(conn->Handle(), &p);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(events.WaitFor(QVNetMsgDownloadRecordClosed, kWaitMs));
  QVNetStopDownloadRecord(&handle);
  std::vector<DownloadEvents::Event> ends;
  for (const DownloadEvents::Event& e : events.Events())
    if (e.code != QVNetMsgDownloadRecordPercent) ends.push_back(e);
  // Fatal, because the entries are indexed next.
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[0].code, QVNetMsgDownloadRecordOK);
  EXPECT_EQ(ends[1].code, QVNetMsgDownloadRecordFail);
  // This session closes the list even after a failure, whereas a download by file or time that
  // fails ends with the failure code alone.
  EXPECT_EQ(ends[2].code, QVNetMsgDownloadRecordClosed);
  const auto requests = Logged(*sim, kDownloadMsgType);
  // A single request shows that the break was not followed by a reconnect.
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_GE(requests[0].body.size(), 24u);
  EXPECT_EQ(LeU32(&requests[0].body[20]), 0x01020304u);
  EXPECT_EQ(ReadRecordFile(dir.file("first.mp4")).size(), 100u);
  EXPECT_EQ(ReadRecordFile(dir.file("second.mp4")).size(), 30u);  // kept, but not reported as finished

  // Requests the session refuses at the start.
  QVNetDownloadRecordParamEx empty{};
  empty.records = records;
  EXPECT_EQ(QVNetStartDownloadRecordEx(conn->Handle(), &empty), nullptr);
  // Neither a record nor a file is set.
  QVNetDownloadRecordParam single{};
  EXPECT_EQ(QVNetStartDownloadRecord(conn->Handle(), &single), nullptr);
  QVNetStopDownloadRecord(nullptr);
}
