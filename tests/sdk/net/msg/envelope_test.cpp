/*
 * Checks the message envelope against values computed independently: published cipher vectors, and
 * a SHA-1 digest calculated here with OpenSSL. PlainEnvelope builds an unencrypted envelope from a
 * layout that can be wrong in one chosen way, LoadSealed encrypts it into a message buffer, and
 * the test then opens it. Sealing is tested the other way round, by decrypting the sealed bytes
 * and inspecting the block. Extension and payload bytes come from fixed seeds, so the expected
 * values can be generated again after opening.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cctype>
#include <cstring>
#include <memory>

#include "MsgTestUtil.h"
#include "sdk/base/HexDigits.h"
#include "sdk/net/msg/MsgEnvelope.h"

using namespace qvnet;

using msgtest::FromHex;
using msgtest::MakeHead;
using msgtest::Pattern;

namespace {

// Key bytes run from 0x30 up to 0x3F and IV bytes from 0xC0 down to 0xB1, so swapping the two or
// reordering bytes changes the result.
MsgEnvelopeKey TestKey() {
  MsgEnvelopeKey key;
  for (int i = 0; i < 16; ++i) {
    key.key[i] = static_cast<uint8_t>(0x30 + i);
    key.iv[i] = static_cast<uint8_t>(0xC0 - i);
  }
  return key;
}

enum class DigestForm { Upper, Lower, Unterminated };

// The defaults describe a valid envelope with a 32-byte inner payload; a test changes just the
// fields it is about. blockField and blockBytes are separate so that the declared block size can
// disagree with the real one.
struct EnvelopeLayout {
  uint32_t blockField = kEnvelopeBlockBytes;  // what the size field says
  uint32_t blockBytes = kEnvelopeBlockBytes;  // how many block bytes are really there
  DigestForm digest = DigestForm::Upper;
  int32_t innerSizeDelta = 0;                 // added to the inner MsgSize field after digesting
  uint8_t innerExtWords = 0;
  size_t innerPayload = 32;
  size_t trailing = 0;                        // bytes after the inner message
};

// The plain envelope payload, digest computed here with EVP_Digest over
// block bytes 0-7, block bytes 144.. and the inner message.
std::vector<uint8_t> PlainEnvelope(const EnvelopeLayout& layout, std::vector<uint8_t>* innerOut = nullptr) {
  std::vector<uint8_t> block(layout.blockBytes, 0);
  std::memcpy(block.data(), &layout.blockField, 4);
  const uint32_t counter = 77;
  std::memcpy(block.data() + 4, &counter, 4);
  // Gives the block's tail non-zero content, so a digest that left it out would not match. The
  // value is the low byte of the index: byte 300 holds 44. Blocks of 144 bytes or fewer have no
  // tail.
  for (size_t i = kEnvelopeMinBlockBytes; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);

  std::vector<uint8_t> inner(sizeof(MsgHeadWrap));
  MsgHeadWrap head = MakeHead(511, 3, static_cast<uint32_t>(layout.innerPayload), 4242,
                              static_cast<uint8_t>(layout.innerExtWords << 2));
  std::memcpy(inner.data(), &head, sizeof head);
  const auto ext = Pattern(4u * layout.innerExtWords, 5);
  const auto payload = Pattern(layout.innerPayload, 6);
  inner.insert(inner.end(), ext.begin(), ext.end());
  inner.insert(inner.end(), payload.begin(), payload.end());

  std::vector<uint8_t> digested(block.begin(), block.begin() + 8);
  // With a 143-byte block, begin() + 144 would lie past the end, so the tail is added only when
  // there is one.
  if (block.size() > kEnvelopeMinBlockBytes)
    digested.insert(digested.end(), block.begin() + kEnvelopeMinBlockBytes, block.end());
  digested.insert(digested.end(), inner.begin(), inner.end());
  unsigned char md[20];
  unsigned int mdLength = 0;
  EXPECT_EQ(EVP_Digest(digested.data(), digested.size(), md, &mdLength, EVP_sha1(), nullptr), 1);
  std::string text = QVHexText(md, mdLength, HexLetters::kUpper);
  if (layout.digest == DigestForm::Lower)
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Copies 41 bytes, the 40 hex digits and their NUL, into the part of the block that the digest
  // skips. Writing them after hashing therefore does not alter the digested bytes.
  std::memcpy(block.data() + kEnvelopeDigestOffset, text.c_str(), text.size() + 1);
  if (layout.digest == DigestForm::Unterminated) block[kEnvelopeDigestOffset + 40] = 'X';

  if (layout.innerSizeDelta) {
    MsgHeadWrap changed = head;
    // Adding in 64 bits avoids signed overflow: 32 + 0x7FFFFFFF is 0x8000001F, which still fits
    // the unsigned field.
    changed.MsgSize = static_cast<uint32_t>(static_cast<int64_t>(head.MsgSize) + layout.innerSizeDelta);
    std::memcpy(inner.data(), &changed, sizeof changed);
  }
  std::vector<uint8_t> out = block;
  out.insert(out.end(), inner.begin(), inner.end());
  // These bytes come after the digest was taken and are not covered by it. The trailing-bytes case
  // still expects success, so opening has to end the inner message where its header says.
  out.insert(out.end(), layout.trailing, 0xEE);
  if (innerOut) *innerOut = inner;
  return out;
}

// Loads a plain envelope payload into a buffer as a received MsgType 10003.
void LoadSealed(MsgBuf& buf, std::vector<uint8_t> plain, const MsgEnvelopeKey& key) {
  // OFB XORs the data with a key stream, so the same call encrypts and decrypts.
  ASSERT_TRUE(EnvelopeCipher(key, plain.data(), plain.size()));
  buf.Clear();
  buf.head = MakeHead(kMsgTypeEnvelope, 0, static_cast<uint32_t>(plain.size()), 9);
  // Space is reserved before Payload() is used, because the size decides which area of the buffer
  // the pointer refers to.
  ASSERT_TRUE(buf.ReservePayload(0, buf.head.MsgSize));
  if (!plain.empty()) std::memcpy(buf.Payload(), plain.data(), plain.size());
}

}  // namespace

// NIST SP 800-38A, F.4.1 OFB-AES128.Encrypt (and F.4.2, its inverse).
TEST(Envelope, CipherMatchesNistOfbAes128) {
  MsgEnvelopeKey key;
  const auto k = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
  const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
  std::memcpy(key.key, k.data(), 16);
  std::memcpy(key.iv, iv.data(), 16);
  const auto plain = FromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const auto cipher = FromHex(
      "3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed825"
      "9740051e9c5fecf64344f7a82260edcc304c6528f659c77866a510d9c1d6ae5e");
  std::vector<uint8_t> data = plain;
  ASSERT_TRUE(EnvelopeCipher(key, data.data(), data.size()));
  EXPECT_EQ(data, cipher);
  // A second pass with the same key and IV repeats the key stream and cancels the first. The 64
  // bytes span four AES blocks, so the chaining between blocks is tested as well.
  ASSERT_TRUE(EnvelopeCipher(key, data.data(), data.size()));
  EXPECT_EQ(data, plain);
}

TEST(Envelope, SealWritesTheBlockAndOpensBack) {
  const MsgEnvelopeKey key = TestKey();
  const auto payload = Pattern(1000, 11);
  // Room for the 400-byte block, the 16-byte inner header and 1000 payload bytes, 1416 in all. The
  // 0xAA fill shows up later if sealing leaves part of the block unwritten.
  std::vector<uint8_t> region(kEnvelopeBlockBytes + sizeof(MsgHeadWrap) + payload.size(), 0xAA);
  MsgHeadWrap inner = MakeHead(300, 1, static_cast<uint32_t>(payload.size()), 55);
  std::memcpy(region.data() + kEnvelopeBlockBytes, &inner, sizeof inner);
  std::memcpy(region.data() + kEnvelopeBlockBytes + sizeof inner, payload.data(), payload.size());
  // Saved now because sealing encrypts the region in place, and the digest check needs the plain
  // inner bytes.
  const std::vector<uint8_t> innerBytes(region.begin() + kEnvelopeBlockBytes, region.end());
  ASSERT_TRUE(EnvelopeSeal(key, 1234, region.data(), region.size()));

  // The block as it was sealed, checked against a digest computed here.
  std::vector<uint8_t> plain = region;
  ASSERT_TRUE(EnvelopeCipher(key, plain.data(), plain.size()));
  uint32_t size, counter;
  std::memcpy(&size, plain.data(), 4);
  std::memcpy(&counter, plain.data() + 4, 4);
  EXPECT_EQ(size, 400u);
  EXPECT_EQ(counter, 1234u);
  std::vector<uint8_t> digested(plain.begin(), plain.begin() + 8);
  // Leaves out bytes 8 to 143, where the digest is stored. Hashed are 8 + 256 + 1016 = 1280 bytes.
  digested.insert(digested.end(), plain.begin() + 144, plain.begin() + 400);
  digested.insert(digested.end(), innerBytes.begin(), innerBytes.end());
  unsigned char md[20];
  unsigned int mdLength = 0;
  EVP_Digest(digested.data(), digested.size(), md, &mdLength, EVP_sha1(), nullptr);
  // The string is built up to the first NUL, so this checks the terminator along with the 40
  // upper-case digits.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.data() + 8)), QVHexText(md, mdLength, HexLetters::kUpper));
  // Bytes 49 to 399, all that follows the digest's NUL, must be zero.
  for (size_t i = 8 + 41; i < 400; ++i) ASSERT_EQ(plain[i], 0) << "block byte " << i;

  auto buf = std::make_unique<MsgBuf>();
  buf->head = MakeHead(kMsgTypeEnvelope, 0, static_cast<uint32_t>(region.size()), 1234);
  std::memcpy(buf->Payload(), region.data(), region.size());
  ASSERT_TRUE(EnvelopeOpen(key, *buf));
  // Opening replaces the envelope's header in the buffer with the inner one, so type and sequence
  // number are now those of the inner message.
  EXPECT_EQ(buf->head.MsgType, 300);
  EXPECT_EQ(buf->head.Seq, 55u);
  ASSERT_EQ(buf->PayloadSize(), payload.size());
  EXPECT_EQ(std::vector<uint8_t>(buf->Payload(), buf->Payload() + payload.size()), payload);
}

TEST(Envelope, OpenChecksSizesAndDigest) {
  struct Case {
    const char* name;
    EnvelopeLayout layout;
    bool ok;
  };
  EnvelopeLayout base;
  // Returns a changed copy and leaves base valid, so each row departs from it only in what its
  // lambda sets.
  auto with = [&](auto change) {
    EnvelopeLayout s = base;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"standard block", base, true},
      {"block of 144", with([](EnvelopeLayout& s) { s.blockField = s.blockBytes = 144; }), true},
      {"block of 143", with([](EnvelopeLayout& s) { s.blockField = s.blockBytes = 143; }), false},
      {"lower-case digest", with([](EnvelopeLayout& s) { s.digest = DigestForm::Lower; }), false},
      {"digest without its NUL", with([](EnvelopeLayout& s) { s.digest = DigestForm::Unterminated; }), false},
      {"inner message declares more than it holds", with([](EnvelopeLayout& s) { s.innerSizeDelta = 1; }), false},
      {"inner message declares far more", with([](EnvelopeLayout& s) { s.innerSizeDelta = 0x7FFFFFFF; }), false},
      {"inner message with trailing bytes", with([](EnvelopeLayout& s) { s.trailing = 9; }), true},
      {"inner extension", with([](EnvelopeLayout& s) { s.innerExtWords = 3; }), true},
      {"block size beyond the payload", with([](EnvelopeLayout& s) { s.blockField = 100000; }), false},
  };
  const MsgEnvelopeKey key = TestKey();
  auto buf = std::make_unique<MsgBuf>();
  // All cases share one buffer, so a row also shows that nothing left by the row before, such as a
  // refused envelope, affects it.
  for (const Case& c : cases) {
    LoadSealed(*buf, PlainEnvelope(c.layout), key);
    EXPECT_EQ(EnvelopeOpen(key, *buf), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(buf->head.MsgType, 511) << c.name;
      // The seeds 5 and 6 and the lengths repeat those in PlainEnvelope, which is how the expected
      // bytes are recreated.
      EXPECT_EQ(buf->ExtensionBytes(), 4u * c.layout.innerExtWords) << c.name;
      EXPECT_EQ(std::vector<uint8_t>(buf->Extension(), buf->Extension() + buf->ExtensionBytes()),
                Pattern(4u * c.layout.innerExtWords, 5))
          << c.name;
      EXPECT_EQ(std::vector<uint8_t>(buf->Payload(), buf->Payload() + buf->PayloadSize()),
                Pattern(c.layout.innerPayload, 6))
          << c.name;
    }
  }
}

TEST(Envelope, OpenRefusesShortPayloadsAndAnotherKey) {
  const MsgEnvelopeKey key = TestKey();
  auto buf = std::make_unique<MsgBuf>();
  // The sizes sit at the edges: no payload, less than the 4-byte size field, one byte below the
  // smallest block, and 144 + 15, one byte short of an inner header after such a block.
  for (uint32_t size : {0u, 3u, 143u, 159u}) {
    LoadSealed(*buf, std::vector<uint8_t>(size, 0), key);
    EXPECT_FALSE(EnvelopeOpen(key, *buf)) << size;
  }
  MsgEnvelopeKey other = key;
  // One flipped key bit gives an unrelated key stream, so the block decrypts to noise and must be
  // refused.
  other.key[0] ^= 1;
  LoadSealed(*buf, PlainEnvelope(EnvelopeLayout()), key);
  EXPECT_FALSE(EnvelopeOpen(other, *buf));
}

// An envelope too big for the inline area keeps its inner payload in the
// separate area; the inner extension goes inline.
TEST(Envelope, LargeInnerMessageStaysInTheSeparateArea) {
  EnvelopeLayout layout;
  // With block, header and extension the envelope takes 400 + 16 + 8 + 150000 = 150424 bytes.
  layout.innerPayload = 150000;
  layout.innerExtWords = 2;
  const MsgEnvelopeKey key = TestKey();
  auto buf = std::make_unique<MsgBuf>();
  LoadSealed(*buf, PlainEnvelope(layout), key);
  ASSERT_TRUE(buf->separate);
  ASSERT_TRUE(EnvelopeOpen(key, *buf));
  ASSERT_TRUE(buf->separate);
  // The payload must begin at the very start of the separate area, not behind the offset it had
  // within the envelope.
  EXPECT_EQ(buf->Payload(), buf->separate.get());
  EXPECT_EQ(buf->PayloadSize(), 150000u);
  EXPECT_EQ(std::vector<uint8_t>(buf->Payload(), buf->Payload() + buf->PayloadSize()), Pattern(150000, 6));
  EXPECT_EQ(std::vector<uint8_t>(buf->Extension(), buf->Extension() + 8), Pattern(8, 5));
}
