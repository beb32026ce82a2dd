// The firmware file checks, the checksum, the request bodies and the reading
// of channel progress records, without a device.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "UpgradeTestUtil.h"
#include "devsim/DevSimFirmware.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/upgrade/FirmwareFile.h"
#include "sdk/net/upgrade/UpgradeChecksum.h"
#include "sdk/net/upgrade/UpgradeRequest.h"

using namespace qvnet;

using namespace upgradetest;

namespace {

// Folds the text in one call from a start value of 0. The length comes from size(), so no
// terminating zero is counted.
uint32_t Checksum(const std::string& text) {
  return UpgradeChecksum(0, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

TEST(UpgradeChecksum, MatchesTheCheckValueAndTheDevicesBitwiseCode) {
  // CRC-32 with the reflected polynomial, initial value 0 and no final
  // inversion: its check value.
  EXPECT_EQ(Checksum("123456789"), 0x2DFD2D88u);
  EXPECT_EQ(Checksum(""), 0u);
  // Folding in pieces gives the same as folding at once, and the simulated
  // device's independent bit-by-bit code agrees on arbitrary data.
  const FirmwareFile fw = MakeFirmware({4097, 3, 70000}, 9);
  const uint8_t* p = fw.bytes.data();
  // The result of a single pass is the yardstick for the two comparisons below.
  const uint32_t whole = UpgradeChecksum(0, p, fw.bytes.size());
  // The checksum of the first 1000 bytes goes in as the start value for the rest. This chaining
  // works because there is no final inversion to undo between the pieces.
  EXPECT_EQ(UpgradeChecksum(UpgradeChecksum(0, p, 1000), p + 1000, fw.bytes.size() - 1000), whole);
  EXPECT_EQ(devsim::DeviceCrc32(0, p, fw.bytes.size()), whole);
}

// The last argument sets the part numbers. They need not rise with the table order, and 31 is the
// highest that the parser takes, as 32 is refused in the next test.
TEST(FirmwareFile, GoodFileGivesItsPartTable) {
  const FirmwareFile fw = MakeFirmware({100, 5000, 7}, 3, {4, 0, 31});
  std::vector<FirmwarePart> parts;
  ASSERT_EQ(ParseFirmwareFile(fw.bytes.data(), fw.bytes.size(), parts), FirmwareCheck::Ok);
  ASSERT_EQ(parts.size(), 3u);
  // Positions count from the start of the file, so the first part begins right behind the head and
  // the three table entries.
  EXPECT_EQ(parts[0].position, kFirmwareHeadBytes + 3 * kFirmwarePartEntryBytes);
  EXPECT_EQ(parts[1].length, 5000u);
  EXPECT_EQ(parts[2].number, 31u);
  EXPECT_EQ(std::memcmp(fw.bytes.data() + parts[1].position, fw.parts[1].data(), 5000), 0);
  // A file of a head alone, without parts, is a file too.
  const FirmwareFile empty = MakeFirmware({});
  // The vector still holds the three parts of the first parse, so finding it empty afterwards also
  // shows that the parser clears old results.
  EXPECT_EQ(ParseFirmwareFile(empty.bytes.data(), empty.bytes.size(), parts), FirmwareCheck::Ok);
  EXPECT_TRUE(parts.empty());
}

// Each case breaks one thing in a sound two-part file. The edits to the count and the table leave
// the stored checksum as it was, yet a structural reason is expected, so the parser has to report
// bad structure ahead of a checksum mismatch.
TEST(FirmwareFile, MalformedFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    FirmwareCheck expected;
  };
  // The table follows the head directly, so this is the offset of the first entry, to which the
  // field offsets are added.
  const size_t entry0 = kFirmwareHeadBytes;
  const Case cases[] = {
      {"shorter than its head", [](std::vector<uint8_t>& f) { f.resize(kFirmwareHeadBytes - 1); },
       FirmwareCheck::ShortHead},
      {"empty", [](std::vector<uint8_t>& f) { f.clear(); }, FirmwareCheck::ShortHead},
      {"33 parts", [](std::vector<uint8_t>& f) { PutU32(f, kFirmwarePartCountOffset, 33); },
       FirmwareCheck::TooManyParts},
      {"count beyond the file", [](std::vector<uint8_t>& f) { PutU32(f, kFirmwarePartCountOffset, 32); },
       FirmwareCheck::TableOutsideFile},
      {"part runs past the end",
       [&](std::vector<uint8_t>& f) { PutU32(f, entry0 + kFirmwarePartLengthOffset, static_cast<uint32_t>(f.size())); },
       FirmwareCheck::PartOutsideFile},
      {"position and length wrap around 32 bits",
       [&](std::vector<uint8_t>& f) {
         // 0xFFFFFFF0 + 0x20 is 0x100000010, which cut to 32 bits is 0x10 and would look like an
         // end inside the file. The range check must therefore not add the two in 32 bits.
         PutU32(f, entry0 + kFirmwarePartPositionOffset, 0xFFFFFFF0u);
         PutU32(f, entry0 + kFirmwarePartLengthOffset, 0x20u);
       },
       FirmwareCheck::PartOutsideFile},
      {"part number 32", [&](std::vector<uint8_t>& f) { PutU32(f, entry0 + kFirmwarePartNumberOffset, 32); },
       FirmwareCheck::BadPartNumber},
      {"a part's byte changed", [](std::vector<uint8_t>& f) { f.back() ^= 0x01; }, FirmwareCheck::ChecksumMismatch},
      {"the stored checksum changed", [](std::vector<uint8_t>& f) { f[kFirmwareChecksumOffset] ^= 0x80; },
       FirmwareCheck::ChecksumMismatch},
  };
  for (const Case& c : cases) {
    // A new file for each case keeps the damage from adding up. With only 900 bytes of part data,
    // a table of 32 entries runs past the end, while 33 is refused for the count itself.
    std::vector<uint8_t> file = MakeFirmware({600, 300}).bytes;
    c.spoil(file);
    std::vector<FirmwarePart> parts;
    // Pointer and size are read after the spoiling, which may have resized the file. For the empty
    // case the pointer may be null, so the size has to be checked before a byte is read.
    EXPECT_EQ(ParseFirmwareFile(file.data(), file.size(), parts), c.expected) << c.what;
    // A refusal hands out no parts, even for a checksum mismatch, where the table itself was
    // readable.
    EXPECT_TRUE(parts.empty()) << c.what;
  }
}

TEST(FirmwareFile, ChecksumLeavesItsOwnFieldOut) {
  std::vector<uint8_t> file = MakeFirmware({64}).bytes;
  const uint32_t stored = LeU32(file.data() + kFirmwareChecksumOffset);
  // Changes the last of the four stored checksum bytes. The recomputed value must still equal the
  // one read before the change, so the field's content cannot enter the sum.
  file[kFirmwareChecksumOffset + 3] ^= 0xFF;
  EXPECT_EQ(FirmwareFileChecksum(file.data(), file.size()), stored);
  // Offset 3 lies outside the checksum field, so the same kind of change must show in the result
  // here.
  file[3] ^= 0xFF;
  EXPECT_NE(FirmwareFileChecksum(file.data(), file.size()), stored);
}

TEST(UpgradeBaseName, TakesThePartAfterTheLastSeparatorAndFitsItsField) {
  struct Case {
    std::string path;
    std::string name;
  };
  const Case cases[] = {
      {"/home/op/fw/device.bin", "device.bin"},
      {"C:\\firmware\\ipc.bin", "ipc.bin"},
      {"/mixed\\dir/last.bin", "last.bin"},  // '/' wins over '\\'
      {"plain.bin", "plain.bin"},
      {std::string(255, 'n'), std::string(255, 'n')},
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_TRUE(UpgradeBaseName(c.path, name)) << c.path;
    EXPECT_EQ(name, c.name);
  }
  std::string name;
  // The limit applies to the name alone, not to the directory before it: 255 characters pass
  // above, and one more is refused.
  EXPECT_FALSE(UpgradeBaseName("/fw/" + std::string(256, 'n'), name));
}

TEST(UpgradeRequest, BodiesCarryTheirFieldsWhereTheDeviceReadsThem) {
  const FirmwareFile fw = MakeFirmware({10, 20});
  const std::vector<uint8_t> a = FirmwareRequestBody(0xA1B2C3D4, fw.bytes.data(), 2, "fw.bin");
  ASSERT_EQ(a.size(), kUpgradeFirmwareRequestFixedBytes + 2 * kFirmwarePartEntryBytes);
  EXPECT_EQ(LeU32(a.data()), 0xA1B2C3D4u);
  // The head and the part table are taken over from the file byte for byte, behind the four-byte
  // value.
  EXPECT_EQ(std::memcmp(a.data() + 4, fw.bytes.data(), kFirmwareHeadBytes + 2 * kFirmwarePartEntryBytes), 0);
  // The name comes directly after the table, so its offset grows by one entry size with each part.
  EXPECT_STREQ(reinterpret_cast<const char*>(a.data() + 4 + kFirmwareHeadBytes + 2 * kFirmwarePartEntryBytes),
               "fw.bin");

  // Channels 1 and 40: bit 1 of word 0, bit 8 of word 1.
  uint32_t masks[kUpgradeChannelMaskWords] = {1u << 1, 1u << 8};
  const std::vector<uint8_t> b = CamerasRequestBody(7, 123456, masks, "ipc.bin");
  ASSERT_EQ(b.size(), kUpgradeCamerasRequestBytes);
  EXPECT_EQ(LeU32(b.data()), 7u);
  EXPECT_EQ(LeU32(b.data() + 4), 123456u);
  // Word 0 of the mask, 1 << 1 = 2, travels ahead of the name, apart from the other eight words.
  EXPECT_EQ(LeU32(b.data() + 8), 2u);
  EXPECT_EQ(LeU32(b.data() + 12), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 16), "ipc.bin");
  // Word 1, 1 << 8 = 256, is the first of the words behind the name. The last one, word 8, lies 7
  // * 4 = 28 bytes further on and is 0 here.
  EXPECT_EQ(LeU32(b.data() + 16 + kUpgradeNameFieldBytes), 256u);
  EXPECT_EQ(LeU32(b.data() + 16 + kUpgradeNameFieldBytes + 28), 0u);

  const std::vector<uint8_t> c = RawStreamRequestBody(9, 4242, std::string(255, 'x'));
  ASSERT_EQ(c.size(), kUpgradeRawStreamRequestBytes);
  EXPECT_EQ(LeU32(c.data()), kUpgradeRawStreamRequestBytes);
  EXPECT_EQ(LeU32(c.data() + 4), 9u);
  // Reading up to the terminating zero proves that the longest name still has one inside its
  // field: the next field starts with the non-zero byte 0x92, the low byte of 4242.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.data() + 40)), std::string(255, 'x'));
  EXPECT_EQ(LeU32(c.data() + 40 + kUpgradeNameFieldBytes), 4242u);
}

TEST(ChannelProgress, RecordsFollowTheFirstLengthAndUnusableLengthsFail) {
  struct Case {
    uint32_t recordBytes;
    uint32_t bodyBytes;
    bool ok;
    size_t records;
  };
  const Case cases[] = {
      {16, 40, true, 2},   // the tail shorter than a record is not one
      {9, 27, true, 3},    // the smallest record: length, channel, finished flag
      {64, 40, true, 0},   // longer than the message: no record
      {0, 40, false, 0},   // cannot be divided into records
      {8, 40, false, 0},   // too short to hold the finished flag
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> body(c.bodyBytes, 0);
    // Only the first record gets a length; those after it stay 0, so the split must step by the
    // first one throughout. With 16 in a body of 40, records start at 0 and 16 and the last 8
    // bytes are left over.
    PutLeU32(body.data(), c.recordBytes);
    std::vector<QVNetUpgradeChannelProgress*> records;
    EXPECT_EQ(SplitChannelProgress(body.data(), c.bodyBytes, records), c.ok) << c.recordBytes;
    EXPECT_EQ(records.size(), c.records) << c.recordBytes;
    for (QVNetUpgradeChannelProgress* r : records) {
      // The records are pointers into the body, not copies, so they are valid only as long as it
      // is.
      EXPECT_GE(reinterpret_cast<uint8_t*>(r), body.data());
      EXPECT_LE(reinterpret_cast<uint8_t*>(r) + c.recordBytes, body.data() + body.size());
    }
  }
  std::vector<QVNetUpgradeChannelProgress*> records;
  EXPECT_FALSE(SplitChannelProgress(nullptr, 0, records));

  uint32_t masks[kUpgradeChannelMaskWords] = {1u << 1, 1u << 8};
  // This empties word 0, so the next check has to look on to word 1 to find channel 40.
  EXPECT_TRUE(ClearChannelBit(masks, 1));
  EXPECT_TRUE(AnyChannelBit(masks));
  EXPECT_TRUE(ClearChannelBit(masks, 40));
  EXPECT_FALSE(AnyChannelBit(masks));
  EXPECT_FALSE(ClearChannelBit(masks, 288));  // beyond the nine words
}
