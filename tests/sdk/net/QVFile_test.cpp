/*
 * Tests CQVFile on a real file of 100 bytes that the fixture writes anew for each test. Byte i of
 * the file has the value i, so a byte that is read tells which position it came from. The calls
 * answer 0 for success, and the tests check a failure only as nonzero.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "NetTestSupport.h"
#include "sdk/net/upgrade/QVFile.h"

using namespace qvnet;

using qvnettest::TempDir;

namespace {

class QVFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    path_ = dir_.file("firmware.bin");
    for (int i = 0; i < 100; ++i) content_.push_back(static_cast<char>(i));
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // a test opens it.
    std::ofstream(path_, std::ios::binary).write(content_.data(), static_cast<std::streamsize>(content_.size()));
  }

  TempDir dir_;
  std::string path_;
  std::vector<char> content_;
};

TEST_F(QVFileTest, ReadsWholeFile) {
  CQVFile file;
  ASSERT_EQ(file.Create(path_.c_str(), QVFileMode::Read), 0);
  uint64_t size = 0;
  ASSERT_EQ(file.GetSize(size), 0);
  EXPECT_EQ(size, 100u);
  std::vector<char> buffer(100);
  // The result is a status and not a byte count.
  EXPECT_EQ(file.Read(buffer.data(), buffer.size()), 0);
  EXPECT_EQ(buffer, content_);
}

TEST_F(QVFileTest, ReadPastTheEndSucceedsWithTheRemainingBytes) {
  CQVFile file;
  ASSERT_EQ(file.Create(path_.c_str(), QVFileMode::Read), 0);
  ASSERT_EQ(file.Seek(60, SEEK_SET), 0);
  // The filler 0x7f is 127, outside the file's values 0 to 99, so bytes that were not read cannot
  // pass for content.
  std::vector<char> buffer(100, '\x7f');
  EXPECT_EQ(file.Read(buffer.data(), 100), 0);  // only 40 remain
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 40, content_.begin() + 60));
}

TEST_F(QVFileTest, GetSizeCountsFromThePositionAndRestoresIt) {
  CQVFile file;
  ASSERT_EQ(file.Create(path_.c_str(), QVFileMode::Read), 0);
  // The rows share one open file and run in order. The last one is relative: the row before leaves
  // the position at 90, so 5 more gives 95 with 5 bytes remaining.
  struct {
    int64_t offset;
    int origin;
    uint64_t remaining;
    char nextByte;
  } cases[] = {{0, SEEK_SET, 100, 0}, {60, SEEK_SET, 40, 60}, {-10, SEEK_END, 10, 90}, {5, SEEK_CUR, 5, 95}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remaining);
    ASSERT_EQ(file.Seek(c.offset, c.origin), 0);
    uint64_t size = 0;
    ASSERT_EQ(file.GetSize(size), 0);
    EXPECT_EQ(size, c.remaining);
    // Reading a byte after GetSize shows that the position did not move.
    char next = -1;
    ASSERT_EQ(file.Read(&next, 1), 0);
    EXPECT_EQ(next, c.nextByte);
    // Undoes the one-byte read, so that the SEEK_CUR row starts from 90 and not 91.
    ASSERT_EQ(file.Seek(-1, SEEK_CUR), 0);
  }
}

TEST_F(QVFileTest, OperationsOnAClosedFileFail) {
  CQVFile file;
  uint64_t size = 0;
  char byte = 0;
  // The same calls are tried on an object that was never opened and, below, on one that was
  // closed. Close succeeds in both states.
  EXPECT_NE(file.Seek(0, SEEK_SET), 0);
  EXPECT_NE(file.GetSize(size), 0);
  EXPECT_NE(file.Read(&byte, 1), 0);
  EXPECT_EQ(file.Close(), 0);

  ASSERT_EQ(file.Create(path_.c_str(), QVFileMode::Read), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_NE(file.Seek(0, SEEK_SET), 0);
  EXPECT_NE(file.GetSize(size), 0);
  EXPECT_NE(file.Read(&byte, 1), 0);
  EXPECT_EQ(file.Close(), 0);
}

TEST_F(QVFileTest, CreateFailures) {
  CQVFile file;
  EXPECT_NE(file.Create(dir_.file("missing.bin").c_str(), QVFileMode::Read), 0);
  EXPECT_NE(file.Create(dir_.file("no/such/dir/out.bin").c_str(), QVFileMode::Write), 0);
  EXPECT_NE(file.Create(nullptr, QVFileMode::Read), 0);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(QVFileTest, CreateForWritingMakesAnEmptyFile) {
  const std::string out = dir_.file("out.bin");
  {
    CQVFile file;
    ASSERT_EQ(file.Create(out.c_str(), QVFileMode::Write), 0);
    // Starts at 1, so the 0 expected below must have been written by GetSize.
    uint64_t size = 1;
    EXPECT_EQ(file.GetSize(size), 0);
    EXPECT_EQ(size, 0u);
  }  // the destructor closes
  EXPECT_TRUE(std::filesystem::exists(out));
  // Writing mode replaces an existing file's contents.
  CQVFile file;
  // path_ holds the 100 bytes from SetUp until this call.
  ASSERT_EQ(file.Create(path_.c_str(), QVFileMode::Write), 0);
  file.Close();
  EXPECT_EQ(std::filesystem::file_size(path_), 0u);
}

TEST_F(QVFileTest, ReadArgumentsAreChecked) {
  CQVFile file;
  ASSERT_EQ(file.Create(path_.c_str(), QVFileMode::Read), 0);
  EXPECT_NE(file.Read(nullptr, 10), 0);
  char byte = 0;
  // A length of 0 is a valid request that reads nothing, unlike the null buffer above.
  EXPECT_EQ(file.Read(&byte, 0), 0);
  EXPECT_NE(file.Seek(-1, SEEK_SET), 0);
}

}  // namespace
