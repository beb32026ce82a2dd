// Request bodies of parameter saves and length-prefixed commands, byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "sdk/net/param/ParamBody.h"

using namespace qvnet;

namespace {

using Bytes = std::vector<uint8_t>;

// A block of `size` bytes: its size in the first u32, then fill, fill+1, ...
Bytes Block(uint32_t size, uint8_t fill) {
  // Block(6, 0xA0) gives 6, 0, 0, 0, 0xA0, 0xA1. The vector starts zeroed and just the low two
  // size bytes are written below, so the size field is right for sizes from 4 to 65535.
  Bytes b(size);
  for (uint32_t i = 4; i < size; ++i) b[i] = static_cast<uint8_t>(fill + i - 4);
  b[0] = static_cast<uint8_t>(size);
  b[1] = static_cast<uint8_t>(size >> 8);
  return b;
}

}  // namespace

TEST(ParamBody, ReqDataIsTheBlockBehindItsSize) {
  // Starts with stale bytes, so the null block has to clear the output and not merely leave it
  // untouched.
  Bytes body{1, 2, 3};
  ASSERT_TRUE(MakeReqData(nullptr, body));
  EXPECT_TRUE(body.empty());
  const Bytes block = Block(6, 0xA0);
  ASSERT_TRUE(MakeReqData(block.data(), body));
  EXPECT_EQ(body, (Bytes{6, 0, 0, 0, 6, 0, 0, 0, 0xA0, 0xA1}));
  // A size of 3 cannot even cover the 4-byte size field. The refusal must also drop the ten bytes
  // left by the successful call above.
  const Bytes tooSmall{3, 0, 0, 0};
  EXPECT_FALSE(MakeReqData(tooSmall.data(), body));
  EXPECT_TRUE(body.empty());
}

TEST(ParamBody, SaveBodiesByteForByte) {
  const Bytes header = Block(6, 0x10);
  Bytes items = Block(5, 0x20);
  const Bytes second = Block(5, 0x30);
  items.insert(items.end(), second.begin(), second.end());
  struct Case {
    const char* name;
    const void* header;
    const void* items;
    int32_t count;
    Bytes expected;
  };
  const Case cases[] = {
      {"neither", nullptr, nullptr, 0, {}},
      {"header only", header.data(), nullptr, 0, {6, 0, 0, 0, 6, 0, 0, 0, 0x10, 0x11}},
      {"count below 1 keeps the header alone", header.data(), items.data(), 0, {6, 0, 0, 0, 6, 0, 0, 0, 0x10, 0x11}},
      {"items without header get {u32 4}",
       nullptr,
       items.data(),
       2,
       {26, 0, 0, 0, 4, 0, 0, 0, 18,   0, 0, 0,  // total, {u32 4}, list length 2 x (5 + 4)
        5,  0, 0, 0, 5, 0, 0, 0, 0x20,           // item 0
        5,  0, 0, 0, 5, 0, 0, 0, 0x30}},         // item 1, s bytes further in the array
      {"header and items", header.data(), items.data(), 1, {19, 0, 0, 0, 6, 0, 0, 0, 0x10, 0x11, 9,   0,
                                                            0,  0, 5, 0, 0, 0, 5, 0, 0,    0,    0x20}},
  };
  for (const Case& c : cases) {
    // The stale 9 shows that the body is replaced, not appended to.
    Bytes body{9};
    ASSERT_TRUE(MakeSaveBody(c.header, c.items, c.count, body)) << c.name;
    EXPECT_EQ(body, c.expected) << c.name;
  }
}

TEST(ParamBody, ImpossibleSaveSizesAreRefused) {
  const Bytes badHeader{2, 0, 0, 0};
  const Bytes badItem{0, 0, 0, 0};
  const Bytes header = Block(8, 1);
  // Four bytes are all that lie behind this pointer, so the size has to be refused before any item
  // is copied. Two such items with their prefixes would take 33,554,438 bytes.
  Bytes hugeItem{0xFF, 0xFF, 0xFF, 0x00};  // 16 MiB stride
  Bytes body;
  EXPECT_FALSE(MakeSaveBody(badHeader.data(), nullptr, 0, body));
  EXPECT_FALSE(MakeSaveBody(header.data(), badItem.data(), 1, body));
  EXPECT_FALSE(MakeSaveBody(header.data(), hugeItem.data(), 2, body));
  EXPECT_TRUE(body.empty());
}
