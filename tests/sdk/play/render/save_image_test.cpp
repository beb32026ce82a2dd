// Snapshots: the file format follows the extension, colours come out in the
// right channel order, and independent readers (ffprobe, ffmpeg) agree. The
// pictures of a test are read in one ffmpeg run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RenderTestUtil.h"
#include "sdk/play/render/BaseRender.h"
#include "sdk/play/render/SaveImage.h"

namespace {

using rendertest::kBars;

// Eight bars across 320 pixels make each one 40 wide, and 320 x 3 bytes is a multiple of four,
// which the BMP size check at the end depends on.
constexpr int kWidth = 320;
constexpr int kHeight = 96;

// The parameter borrows the characters of the path instead of copying them, so the string must
// outlive every use of the result.
QVCaptureParam FileParam(const std::string& path) {
  return QVCaptureParam{kQvCaptureFile, const_cast<char*>(path.c_str()), nullptr, 2, 0};
}

// Every bar's centre pixel against the BT.601 reference.
void ExpectBars(const std::vector<uint8_t>& rgb, int tolerance) {
  for (int bar = 0; bar < 8; ++bar) {
    // The middle of the bar, far from the edges where halved chroma and JPEG blocks mix
    // neighbouring colours: bar 3 is sampled at 3 * 40 + 20 = 140.
    const int x = bar * kWidth / 8 + kWidth / 16;
    // The decoded rows are tightly packed, three bytes to a pixel, and the middle row stands for
    // the whole picture.
    const uint8_t* p = &rgb[((size_t)(kHeight / 2) * kWidth + x) * 3];
    const rendertest::Rgb want = rendertest::Bt601Reference(kBars[bar]);
    EXPECT_NEAR(want.r, p[0], tolerance) << "bar " << bar << " red";
    EXPECT_NEAR(want.g, p[1], tolerance) << "bar " << bar << " green";
    EXPECT_NEAR(want.b, p[2], tolerance) << "bar " << bar << " blue";
  }
}

// Saved pictures and the decoder's output go to separate folders, so a test can count the files in
// the first and find only what saving left there. GoogleTest builds a new fixture for each test,
// so no test sees another's files.
class SaveImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qvtest::haveProgram("ffmpeg") || !qvtest::haveProgram("ffprobe"))
      GTEST_SKIP() << "ffmpeg/ffprobe not installed";
    ASSERT_FALSE(dir.path().empty());
    ASSERT_FALSE(work.path().empty());
  }
  qvtest::TempDir dir;
  qvtest::TempDir work;  // ffmpeg's outputs
  rendertest::OwnedPicture bars = rendertest::MakeBars(kWidth, kHeight);
};

struct FormatCase {
  const char* name;
  const char* codec;
  int tolerance;  // JPEG is lossy
};

// The upper-case extension must count as PNG, and a name without an extension must fall back to
// JPEG, which ffprobe reports as mjpeg.
TEST_F(SaveImageTest, FileFormatFollowsExtension) {
  const FormatCase cases[] = {
      {"shot.png", "png", 4}, {"shot.PNG", "png", 4},   {"shot.bmp", "bmp", 4},
      {"shot.jpg", "mjpeg", 8}, {"shot.jpeg", "mjpeg", 8}, {"shot", "mjpeg", 8},
  };
  std::vector<std::string> paths;
  for (const FormatCase& c : cases) {
    paths.push_back(dir.file(c.name));
    // The parameter points into the string just added and is used up within this statement, so
    // later growth of the vector cannot leave it dangling.
    ASSERT_TRUE(QvSaveDecodedPicture(&bars.frame, FileParam(paths.back()))) << c.name;
  }
  // Nothing but the pictures: no temporary files left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(6, files);
  std::vector<rendertest::DecodedImage> images;
  ASSERT_TRUE(rendertest::DecodeImagesWithFfmpeg(paths, kWidth, kHeight, work.path(), images));
  // Cases, paths and decoded images share one index, so the order of saving has to be kept.
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(cases[i].codec, images[i].codec);
    ExpectBars(images[i].rgb, cases[i].tolerance);
  }
}

TEST_F(SaveImageTest, SemiPlanarAndPaddedPicturesLookTheSame) {
  rendertest::OwnedPicture nv12 = rendertest::MakeBarsNv12(kWidth, kHeight);
  // Strides of 384 and 192 for rows of 320 and 160 bytes: a writer that took the width for the
  // stride would shear the picture and miss the bar colours.
  rendertest::OwnedPicture padded = rendertest::MakeBars(kWidth, kHeight, kWidth + 64, kWidth / 2 + 32);
  const std::vector<std::string> paths = {dir.file("nv12.png"), dir.file("padded.png")};
  ASSERT_TRUE(QvSaveDecodedPicture(&nv12.frame, FileParam(paths[0])));
  ASSERT_TRUE(QvSaveDecodedPicture(&padded.frame, FileParam(paths[1])));
  std::vector<rendertest::DecodedImage> images;
  ASSERT_TRUE(rendertest::DecodeImagesWithFfmpeg(paths, kWidth, kHeight, work.path(), images));
  for (const rendertest::DecodedImage& image : images) ExpectBars(image.rgb, 4);
}

// What a callback was given. The bytes are copied during the call, so the checks afterwards do not
// depend on how long the sender keeps its buffer.
struct Delivery {
  std::vector<uint8_t> bytes;
  int value = 0;
  uint64_t time = 0;
  int calls = 0;
};

TEST_F(SaveImageTest, CallbacksReceivePngBytes) {
  Delivery buffer, picture;
  // The unary plus turns the captureless lambda into a plain function pointer, which can then be
  // cast to void*. The address of the Delivery travels in the third field and comes back as the
  // user argument; 1234 in the fourth comes back as value.
  QVCaptureParam kind1{kQvCaptureBuffer,
                                 reinterpret_cast<void*>(+[](unsigned char* data, unsigned length, int value, void* user) {
                                   auto* d = static_cast<Delivery*>(user);
                                   d->bytes.assign(data, data + length);
                                   d->value = value;
                                   ++d->calls;
                                 }),
                                 &buffer, 1234, 0};
  // This kind has a different callback signature: it receives the 64-bit time from the last field
  // in place of the int, so the two lambdas cannot be swapped.
  QVCaptureParam kind2{kQvCapturePicture,
                                 reinterpret_cast<void*>(+[](void* data, int length, uint64_t time, void* user) {
                                   auto* d = static_cast<Delivery*>(user);
                                   d->bytes.assign((uint8_t*)data, (uint8_t*)data + length);
                                   d->time = time;
                                   ++d->calls;
                                 }),
                                 &picture, 0, 1700000000123456ULL};
  ASSERT_TRUE(QvSaveDecodedPicture(&bars.frame, kind1));
  ASSERT_TRUE(QvSaveDecodedPicture(&bars.frame, kind2));
  // The count is read straight after saving returns, so the callback must already have run by
  // then, and exactly once.
  EXPECT_EQ(1, buffer.calls);
  EXPECT_EQ(1234, buffer.value);
  EXPECT_EQ(1, picture.calls);
  EXPECT_EQ(1700000000123456ULL, picture.time);
  std::vector<std::string> paths;
  for (Delivery* d : {&buffer, &picture}) {
    // The name is built before the path is added, which gives delivered0.png and then
    // delivered1.png.
    paths.push_back(dir.file("delivered" + std::to_string(paths.size()) + ".png"));
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // ffmpeg opens the file.
    std::ofstream(paths.back(), std::ios::binary).write((const char*)d->bytes.data(), (std::streamsize)d->bytes.size());
  }
  std::vector<rendertest::DecodedImage> images;
  ASSERT_TRUE(rendertest::DecodeImagesWithFfmpeg(paths, kWidth, kHeight, work.path(), images));
  for (const rendertest::DecodedImage& image : images) {
    EXPECT_EQ("png", image.codec);
    ExpectBars(image.rgb, 4);
  }
}

TEST_F(SaveImageTest, FailuresAreReportedAndLeaveNoFile) {
  // Missing parent folders are not created on the way; the save has to fail.
  const std::string missingFolder = dir.file("no/such/folder/shot.jpg");
  EXPECT_FALSE(QvSaveDecodedPicture(&bars.frame, FileParam(missingFolder)));
  EXPECT_FALSE(std::filesystem::exists(missingFolder));

  QVCaptureParam unknownKind = FileParam(dir.file("x.png"));
  unknownKind.kind = 4;
  EXPECT_FALSE(QvSaveDecodedPicture(&bars.frame, unknownKind));
  EXPECT_FALSE(QvSaveDecodedPicture(nullptr, FileParam(dir.file("x.png"))));

  // Copies only the record; the planes are still those of the fixture's bars, which stay usable
  // because just the copy's fields are changed.
  QVDecFrame broken = bars.frame;
  broken.yStride = kWidth - 1;  // shorter than a row
  EXPECT_FALSE(QvSaveDecodedPicture(&broken, FileParam(dir.file("x.png"))));
  // Starts again from the good record, so that the missing plane is the only defect and not the
  // short stride.
  broken = bars.frame;
  broken.pU = nullptr;
  EXPECT_FALSE(QvSaveDecodedPicture(&broken, FileParam(dir.file("x.png"))));
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
}

TEST_F(SaveImageTest, ExistingFileIsReplacedWhole) {
  const std::string path = dir.file("again.bmp");
  // The temporary stream is closed here, so the old contents are in place before the save begins.
  std::ofstream(path) << "old contents that are not a picture";
  ASSERT_TRUE(QvSaveDecodedPicture(&bars.frame, FileParam(path)));
  EXPECT_EQ("bmp", rendertest::ProbeCodec(path));
  // A BMP has 14 + 40 bytes of headers, then rows of 960 bytes that need no padding: 54 + 960 * 96
  // = 92214. An exact match leaves no room for remains of the old text.
  EXPECT_EQ(54u + (kWidth * 3u) * kHeight, std::filesystem::file_size(path));
}

}  // namespace
