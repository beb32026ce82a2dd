/*
 * Seals messages into enciphered envelopes and opens received ones. Sealing fills the block,
 * digests it together with the inner message, stores the digest text and enciphers the whole;
 * opening deciphers, checks the sizes, recomputes the digest and only then moves the inner message
 * over the envelope. Both directions share the cipher and digest helpers, so a change to either
 * helper alters both. Nothing is kept between calls: the caller supplies the key and IV, and each
 * call starts the cipher stream from that IV again.
 */
#include "sdk/net/msg/MsgEnvelope.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/EvpCtxHandles.h"
#include "sdk/net/msg/HexText.h"
#include "sdk/net/msg/MsgLog.h"

namespace qvnet {

namespace {

// SHA-1 over block bytes 0-7, block bytes 144 to blockBytes-1 and the inner
// message, as 40 upper-case hex digits and a NUL.
bool DigestText(const uint8_t* block, uint32_t blockBytes, const uint8_t* inner, size_t innerBytes,
                char text[kEnvelopeDigestTextBytes]) {
  std::unique_ptr<EVP_MD_CTX, DigestCtxDeleter> ctx(EVP_MD_CTX_new());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestBytes = 0;
  // Bytes 8 to 143 are left out because the digest text is stored there. A 400-byte block thus
  // adds 8 + 256 bytes. blockBytes must be at least 144, or the subtraction wraps.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), block, kEnvelopeDigestOffset) != 1 ||
      EVP_DigestUpdate(ctx.get(), block + kEnvelopeMinBlockBytes, blockBytes - kEnvelopeMinBlockBytes) != 1 ||
      EVP_DigestUpdate(ctx.get(), inner, innerBytes) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &digestBytes) != 1 || digestBytes != 20)
    return false;
  return hex_to_string(digest, digestBytes, text, kEnvelopeDigestTextBytes);
}

}  // namespace

void MsgEnvelopeKey::Wipe() {
  // OPENSSL_cleanse is used because a plain memset of memory that is not read again may be
  // optimized away.
  OPENSSL_cleanse(key, sizeof key);
  OPENSSL_cleanse(iv, sizeof iv);
}

bool EnvelopeCipher(const MsgEnvelopeKey& key, uint8_t* data, size_t length) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ofb(), nullptr, key.key, key.iv) != 1) return false;
  // EVP takes int lengths; feed large regions in pieces of one stream.
  constexpr size_t kPiece = 1u << 20;
  size_t done = 0;
  while (done < length) {
    // The context carries the stream position from piece to piece: 2.5 MiB goes through as 1 MiB,
    // 1 MiB and 0.5 MiB with the same result as one call.
    const size_t piece = (length - done) < kPiece ? (length - done) : kPiece;
    int out = 0;
    if (EVP_EncryptUpdate(ctx.get(), data + done, &out, data + done, static_cast<int>(piece)) != 1 ||
        out != static_cast<int>(piece))
      return false;
    done += piece;
  }
  int tail = 0;
  // OFB holds back no partial block, so the final call writes nothing at data + length and must
  // report 0 bytes.
  return EVP_EncryptFinal_ex(ctx.get(), data + length, &tail) == 1 && tail == 0;
}

bool EnvelopeSeal(const MsgEnvelopeKey& key, uint32_t counter, uint8_t* region, size_t regionLength) {
  if (!region || regionLength < kEnvelopeBlockBytes + sizeof(MsgHeadWrap)) return false;
  std::memset(region, 0, kEnvelopeBlockBytes);
  // Size and counter go in before the digest, which covers them; the digest text goes in before
  // the cipher, which hides it too.
  PutLeU32(region, kEnvelopeBlockBytes);
  PutLeU32(region + 4, counter);
  char text[kEnvelopeDigestTextBytes];
  if (!DigestText(region, kEnvelopeBlockBytes, region + kEnvelopeBlockBytes, regionLength - kEnvelopeBlockBytes,
                  text))
    return false;
  std::memcpy(region + kEnvelopeDigestOffset, text, sizeof text);
  return EnvelopeCipher(key, region, regionLength);
}

bool EnvelopeOpen(const MsgEnvelopeKey& key, MsgBuf& buf) {
  // Copied because buf.head is replaced below while the outer sizes are still needed. The payload
  // pointer is taken now for the same reason: Payload() depends on the header's extension length.
  const MsgHeadWrap outer = buf.head;
  const uint32_t outerExt = outer.ExtensionBytes();
  uint8_t* payload = buf.Payload();
  const uint32_t size = outer.MsgSize;
  if (!EnvelopeCipher(key, payload, size)) return false;

  // A payload under 4 bytes counts as block size 0 and fails the minimum below. There, blockBytes
  // > size is tested before the subtraction, which could otherwise wrap.
  const uint32_t blockBytes = size >= 4 ? LeU32(payload) : 0;
  // The block, then at least an inner header, must lie within the payload.
  if (blockBytes < kEnvelopeMinBlockBytes || blockBytes > size || size - blockBytes < sizeof(MsgHeadWrap)) {
    MsgLogf(MsgLogKind::Diagnostic, "***Invalid envelope block size:%u, type:%u, sub type:%u, size:%u, seq:%u***\n",
            blockBytes, outer.MsgType, outer.MsgSubType, size, outer.Seq);
    return false;
  }
  MsgHeadWrap inner;
  std::memcpy(&inner, payload + blockBytes, sizeof inner);
  const uint32_t innerExt = inner.ExtensionBytes();
  // Added in 64 bits so that an inner MsgSize near 2^32 cannot wrap and pass the check.
  const uint64_t innerBytes = sizeof(MsgHeadWrap) + static_cast<uint64_t>(innerExt) + inner.MsgSize;
  if (innerBytes > size - blockBytes) {
    MsgLogf(MsgLogKind::Diagnostic,
            "***Envelope inner message larger than its payload, inner size:%u, type:%u, sub type:%u, seq:%u***\n",
            inner.MsgSize, outer.MsgType, outer.MsgSubType, outer.Seq);
    return false;
  }

  char expected[kEnvelopeDigestTextBytes];
  if (!DigestText(payload, blockBytes, payload + blockBytes, static_cast<size_t>(innerBytes), expected)) return false;
  // CRYPTO_memcmp takes the same time wherever the texts differ; the 41 bytes compared include the
  // NUL.
  if (CRYPTO_memcmp(expected, payload + kEnvelopeDigestOffset, sizeof expected) != 0) {
    MsgLogf(MsgLogKind::Diagnostic, "***Envelope digest mismatch, type:%u, sub type:%u, seq:%u***\n", outer.MsgType,
            outer.MsgSubType, outer.Seq);
    return false;
  }

  // The inner extension goes to the start of the inline area, the inner
  // payload after it there, or to the start of the separate area if the
  // envelope came in one. Sources lie behind their destinations.
  const uint8_t* innerData = payload + blockBytes + sizeof(MsgHeadWrap);
  buf.head = inner;
  if (buf.separate) {
    std::memcpy(buf.data, innerData, innerExt);
    std::memmove(buf.separate.get(), innerData + innerExt, inner.MsgSize);
    std::memset(buf.separate.get() + inner.MsgSize, 0, buf.separateSize - inner.MsgSize);
  } else {
    // memmove, since source and destination can overlap. With no extensions, a 400-byte block and
    // 100 inner payload bytes, the envelope payload is 516 bytes: bytes 416-515 move to 0-99, and
    // 100-515 are then zeroed.
    std::memmove(buf.data, innerData, innerExt + inner.MsgSize);
    const size_t used = innerExt + inner.MsgSize;
    std::memset(buf.data + used, 0, outerExt + size - used);
  }
  return true;
}

}  // namespace qvnet
