/*
 * Checks SHA-256 digests and the two hex text converters at their size limits. The one-call digest
 * helper is first compared with known values, then serves as the reference for a context fed in
 * two pieces through update and final. The converter tests fill the output with a marker byte
 * beforehand, so a refused call can be seen to leave the first byte alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdk/net/msg/HexText.h"
#include "sdk/net/msg/Sha256.h"

using namespace qvnet;

// FIPS 180-4 examples (NIST's "abc" and two-block messages, the one million
// 'a' message) and the digest of the empty text.
TEST(Sha256, Fips180Vectors) {
  EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(sha256(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_EQ(sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// Updates of every split of a message give the same digest (padding at 55/56/64).
TEST(Sha256, SplitUpdatesAgree) {
  // Padding adds one byte and an 8-byte length, so 55 bytes still fit a single 64-byte block (55 +
  // 1 + 8) while 56 spill into a second; 119 and 120 are the same edge one block later.
  for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u}) {
    std::string text(length, 'q');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
    const std::string whole = sha256(text);
    // Cut 0 makes the first update empty; the second is empty only when the length is a multiple
    // of 7, as with 56, 63 and 119.
    for (size_t cut = 0; cut <= length; cut += 7) {
      SHA256 ctx;
      ctx.update(reinterpret_cast<const uint8_t*>(text.data()), cut);
      ctx.update(reinterpret_cast<const uint8_t*>(text.data()) + cut, length - cut);
      uint8_t digest[32];
      ctx.final(digest);
      char hex[65];
      for (int i = 0; i < 32; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
      EXPECT_EQ(std::string(hex), whole) << length << " cut " << cut;
    }
  }
}

TEST(HexText, HexToStringBufferLimits) {
  const uint8_t data[20] = {0x00, 0x1A, 0xFF, 0x7b};
  struct Case {
    const uint8_t* data;
    size_t length;
    size_t bufferLength;
    bool ok;
  } cases[] = {
      {data, 20, 40, false},  // no room for the NUL
      {data, 20, 41, true},
      {data, 20, 0, false},
      {nullptr, 20, 41, false},
      {data, 0, 41, false},
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    // A buffer length of 0 goes with a null buffer, so that row covers both at once.
    EXPECT_EQ(hex_to_string(c.data, c.length, c.bufferLength ? buffer : nullptr, c.bufferLength), c.ok)
        << c.length << "/" << c.bufferLength;
    if (c.ok) {
      EXPECT_EQ(std::string(buffer), "001AFF7B00000000000000000000000000000000");
    } else {
      EXPECT_EQ(buffer[0], '#');
    }
  }
  // Unlike the 64-byte buffer above, this array really ends after the 40 digits, so a stray NUL
  // would land outside it.
  char small[40];
  std::memset(small, '#', sizeof small);
  EXPECT_FALSE(hex_to_string(data, 20, small, sizeof small));
  EXPECT_EQ(small[0], '#');
}

TEST(HexText, StringToHexParsesBothCasesAndRefusesBadLengths) {
  uint8_t out[4];
  EXPECT_TRUE(string_to_hex("0aFf7B", 6, out, sizeof out));
  EXPECT_EQ(out[0], 0x0A);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(out[2], 0x7B);

  struct Case {
    const char* text;
    size_t length;
    size_t capacity;
  } refused[] = {
      {"ABC", 3, 4},        // odd
      {"", 0, 4},           // empty
      {"AABBCCDDEE", 10, 4},  // capacity * 2 < length
      {nullptr, 4, 4},
  };
  for (const Case& c : refused) {
    std::memset(out, 0x5A, sizeof out);
    EXPECT_FALSE(string_to_hex(c.text, c.length, out, c.capacity));
    EXPECT_EQ(out[0], 0x5A) << "nothing written";
  }
  EXPECT_TRUE(string_to_hex("AABBCCDD", 8, out, 4));  // exactly fits
}
