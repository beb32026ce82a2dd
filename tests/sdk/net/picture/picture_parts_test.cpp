// The parts of the picture sessions that need no device: folders and
// picture files, thumbnail items and answers, and picture frames.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PictureTestUtil.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/net/picture/DevicePicture.h"
#include "sdk/net/picture/PictureFiles.h"
#include "sdk/net/picture/ThumbnailWire.h"

using namespace qvnet;

using picturetest::FolderEntries;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Builds a frame whose head counts only payloadBytes in FrameSize. The extraBytes behind the
// payload are real buffer bytes that the head knows nothing of: Frame(1000, 5, 60) gives 1100
// bytes, of which head and payload make up 1040.
std::vector<uint8_t> Frame(uint32_t payloadBytes, uint8_t encodeType, uint32_t extraBytes = 0) {
  std::vector<uint8_t> frame(kQVFrameHeadSize + payloadBytes + extraBytes, 0xAB);
  QVFrameHead head{};
  std::memcpy(head.FrameTag, "QVFm", 4);
  head.FrameType = kQVFrameI;
  head.EncodeType = encodeType;
  head.FrameSize = payloadBytes;
  head.Time = 1234567;
  std::memcpy(frame.data(), &head, sizeof head);
  return frame;
}

}  // namespace

TEST(PictureFolder, CreatesEveryMissingParentOnce) {
  qvnettest::TempDir dir;
  std::string folder;
  // The slashes at the end are dropped from the returned folder, while the double slash inside the
  // path stays as the caller wrote it.
  ASSERT_TRUE(PreparePictureFolder((dir.file("a/b//c") + "///").c_str(), folder));
  EXPECT_EQ(folder, dir.file("a/b//c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
  // The path argument points into the same string that takes the result, so this also covers a
  // call whose input and output share storage.
  EXPECT_TRUE(PreparePictureFolder(folder.c_str(), folder));  // an existing folder is fine
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("a/b").c_str(), &st), 0);
  // a/b was created only on the way to c. Its owner needs read, write and search rights, or
  // nothing could be created below it.
  EXPECT_EQ(st.st_mode & 0700, 0700u);

  { std::ofstream(dir.file("file")) << "x"; }
  // A plain file standing where the folder or one of its parents should be is a failure, as are a
  // null and an empty path.
  EXPECT_FALSE(PreparePictureFolder(dir.file("file").c_str(), folder));
  EXPECT_FALSE(PreparePictureFolder(dir.file("file/sub").c_str(), folder));
  EXPECT_FALSE(PreparePictureFolder(nullptr, folder));
  EXPECT_FALSE(PreparePictureFolder("", folder));
}

TEST(PictureFiles, NewFilesNamedAfterTheSameMomentNeverReplaceEachOther) {
  qvnettest::TempDir dir;
  const std::string folder = dir.path().string();
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    std::string path;
    const std::vector<uint8_t> data = Bytes("picture " + std::to_string(i));
    // All three calls pass the same stem and extension. The first gets the plain name, and a name
    // already taken moves the next call on to _1 and then _2.
    ASSERT_TRUE(WriteNewPictureFile(folder, "1700000000123", ".jpg", data.data(), data.size(), path));
    paths.push_back(path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{folder + "/1700000000123.jpg", folder + "/1700000000123_1.jpg",
                                             folder + "/1700000000123_2.jpg"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(qvnettest::ReadFile(paths[i]), "picture " + std::to_string(i));
  EXPECT_EQ(FolderEntries(folder).size(), 3u);  // no temporary file left
  std::string path;
  // The folder must exist beforehand: unlike PreparePictureFolder, writing a picture does not
  // create it.
  EXPECT_FALSE(WriteNewPictureFile(dir.file("missing"), "1", ".png", nullptr, 0, path));
}

TEST(PictureFiles, WriterGivesTheNameOnlyToACompleteFile) {
  qvnettest::TempDir dir;
  const std::string folder = dir.path().string();
  const std::string target = dir.file("snap.jpg");
  { std::ofstream(target) << "older"; }
  {
    // This writer leaves its scope without a Commit, so its destructor has to remove the temporary
    // file and leave snap.jpg as it was.
    PictureFileWriter abandoned;
    ASSERT_TRUE(abandoned.Open(folder));
    ASSERT_TRUE(abandoned.Write("half", 4));
    EXPECT_EQ(FolderEntries(folder).size(), 2u);  // the temporary file beside the target
  }
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"snap.jpg"});
  EXPECT_EQ(qvnettest::ReadFile(target), "older");

  PictureFileWriter keep;
  ASSERT_TRUE(keep.Open(folder));
  ASSERT_TRUE(keep.Write("newer", 5));
  // With Existing::Keep a taken name is refused and errno tells why. It is read straight after the
  // call, before other library calls can change it.
  EXPECT_FALSE(keep.Commit(target, PictureFileWriter::Existing::Keep));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(qvnettest::ReadFile(target), "older");
  // The same writer commits again after the refusal, so a failed Commit must keep the temporary
  // file and the bytes written to it.
  ASSERT_TRUE(keep.Commit(target, PictureFileWriter::Existing::Replace));
  EXPECT_EQ(qvnettest::ReadFile(target), "newer");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"snap.jpg"});
  EXPECT_EQ(FolderOfPath("/a/b.jpg"), "/a");
  // A file directly under the root has "/" as its folder, not an empty string, and a bare file
  // name belongs to the current folder.
  EXPECT_EQ(FolderOfPath("/b.jpg"), "/");
  EXPECT_EQ(FolderOfPath("b.jpg"), ".");
}

TEST(ThumbnailItems, CopiedIntoSlotsOrRefused) {
  struct Case {
    const char* what;
    const ThumbnailKind& kind;
    uint32_t itemBytes;
    int32_t count;
    bool ok;
  };
  const Case cases[] = {
      {"48-byte items into 48-byte slots", kPlaybackThumbnails, 48, 3, true},
      {"40-byte items widened", kPlaybackThumbnails, 40, 3, true},
      {"56-byte channel items", kChannelThumbnails, 56, 2, true},
      {"items wider than the slot", kPlaybackThumbnails, 49, 2, false},
      {"a size that cannot hold itself", kChannelThumbnails, 3, 2, false},
      {"no items", kPlaybackThumbnails, 48, 0, false},
      {"a negative count", kPlaybackThumbnails, 48, -2, false},
      {"more than one request holds", kPlaybackThumbnails, 48, 16777216 / 48 + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Accepted cases get their full list, refused ones a single item. The refusal therefore has to
    // come from the count or the first item's size field, before later items are read. The largest
    // count, 16777216 / 48 + 1 = 349526, would need 16777248 bytes, just over the limit.
    const size_t n = c.count > 0 && c.ok ? size_t(c.count) : 1;
    std::vector<uint8_t> items(n * c.itemBytes);
    // The longest accepted list has 3 * 48 = 144 bytes, so the pattern runs from 1 to 144 without
    // a 0. Misplaced bytes show up, and padding can't be confused with it.
    for (size_t i = 0; i < items.size(); ++i) items[i] = static_cast<uint8_t>(i + 1);
    for (size_t i = 0; i < n; ++i) PutLeU32(items.data() + i * c.itemBytes, c.itemBytes);
    std::vector<uint8_t> slots;
    ASSERT_EQ(CopyThumbnailItems(c.kind, items.data(), c.count, slots), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(slots.empty());
      continue;
    }
    ASSERT_EQ(slots.size(), n * c.kind.slotBytes);
    for (size_t i = 0; i < n; ++i) {
      // Items are packed by their own size but land at slot distance. With 40-byte items, item 1
      // is read at offset 40 and lands at 48, and bytes 40 to 47 of each slot must be 0.
      EXPECT_EQ(std::memcmp(slots.data() + i * c.kind.slotBytes, items.data() + i * c.itemBytes, c.itemBytes), 0);
      for (size_t b = c.itemBytes; b < c.kind.slotBytes; ++b) EXPECT_EQ(slots[i * c.kind.slotBytes + b], 0);
    }
  }
  std::vector<uint8_t> slots;
  EXPECT_FALSE(CopyThumbnailItems(kPlaybackThumbnails, nullptr, 1, slots));
}

TEST(ThumbnailAnswer, ReadsSizeAndFormatAndMatchesOnlyTheAnnouncedPicture) {
  std::vector<uint8_t> playback(200, 0xEE);  // longer than what is kept
  PutLeU32(playback.data(), 112);
  // The two kinds keep these values in different places: a playback answer has the size at offset
  // 4 and the format at byte 8, a channel answer has them at 12 and 17. The announced size
  // includes the 40-byte frame head.
  PutLeU32(playback.data() + 4, 40 + 1000);
  playback[8] = kThumbnailPng;
  const ThumbnailAnswer a = ReadThumbnailAnswer(kPlaybackThumbnails, playback.data(), 200);
  EXPECT_EQ(a.pictureBytes, 1040u);
  EXPECT_EQ(a.format, kThumbnailPng);
  EXPECT_EQ(a.record[111], 0xEE);

  std::vector<uint8_t> channel(20, 0);  // shorter than its 40 bytes: the rest reads 0
  PutLeU32(channel.data() + 12, 40 + 10);
  channel[17] = 1;
  const ThumbnailAnswer b = ReadThumbnailAnswer(kChannelThumbnails, channel.data(), 20);
  EXPECT_EQ(b.pictureBytes, 50u);
  EXPECT_EQ(b.format, 1);
  EXPECT_EQ(b.record[30], 0);
  // An absent answer reads as all zeros, so it announces a picture of 0 bytes.
  EXPECT_EQ(ReadThumbnailAnswer(kChannelThumbnails, nullptr, 0).pictureBytes, 0u);

  const std::vector<uint8_t> frame = Frame(1000, 5, 60);  // the assembler may hold a padded tail
  EXPECT_TRUE(PictureMatchesAnswer(a, frame.data(), static_cast<uint32_t>(frame.size())));
  // Answer b announces 50 bytes, but the head of this frame stands for 40 + 1000 = 1040, so the
  // picture belongs to another answer.
  EXPECT_FALSE(PictureMatchesAnswer(b, frame.data(), static_cast<uint32_t>(frame.size())));
  EXPECT_FALSE(PictureMatchesAnswer(a, frame.data(), 1000));  // shorter than announced
  EXPECT_FALSE(PictureMatchesAnswer(a, nullptr, 0));
}

TEST(PictureFrame, KindFollowsTheEncodeTypeAndThePayloadMustBeThere) {
  QVNetPictureFrame picture{};
  const std::vector<uint8_t> jpeg = Frame(300, 5);
  ASSERT_TRUE(PictureFrameOf(jpeg.data(), static_cast<uint32_t>(jpeg.size()), picture));
  EXPECT_EQ(picture.kind, 5u);
  EXPECT_EQ(picture.length, 300u);
  // The result points into the caller's buffer instead of holding a copy, so the frame must
  // outlive the picture.
  EXPECT_EQ(picture.data, jpeg.data() + kQVFrameHeadSize);
  EXPECT_EQ(picture.time, 1234567u);
  for (uint8_t other : {0, 1, 2, 6, 255}) {
    const std::vector<uint8_t> frame = Frame(10, other);
    ASSERT_TRUE(PictureFrameOf(frame.data(), static_cast<uint32_t>(frame.size()), picture));
    EXPECT_EQ(picture.kind, 1u) << int(other);
  }
  // 100 bytes hold the 40-byte head but only 60 of the 300 payload bytes it promises; 39 bytes
  // don't even hold the head.
  EXPECT_FALSE(PictureFrameOf(jpeg.data(), 100, picture));
  EXPECT_FALSE(PictureFrameOf(jpeg.data(), 39, picture));
}
