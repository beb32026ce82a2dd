// Opening an envelope whose deciphered payload is the fuzzer's input. Byte 0:
// bit 0 writes the correct digest text into the input first (when its block
// size and inner header allow one), so the fuzzer reaches the code after
// the digest check; bit 1 puts an extension of 252 bytes in front of it.
#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "sdk/base/HexDigits.h"
#include "sdk/net/msg/MsgEnvelope.h"

using namespace qvnet;

namespace {

void FixDigest(std::vector<uint8_t>& p) {
  if (p.size() < kEnvelopeMinBlockBytes + sizeof(MsgHeadWrap)) return;
  uint32_t block;
  std::memcpy(&block, p.data(), 4);
  if (block < kEnvelopeMinBlockBytes || block > p.size() - sizeof(MsgHeadWrap)) return;
  MsgHeadWrap inner;
  std::memcpy(&inner, p.data() + block, sizeof inner);
  const uint64_t innerBytes = sizeof inner + static_cast<uint64_t>(inner.ExtensionBytes()) + inner.MsgSize;
  if (innerBytes > p.size() - block) return;
  std::vector<uint8_t> digested(p.begin(), p.begin() + 8);
  digested.insert(digested.end(), p.begin() + kEnvelopeMinBlockBytes, p.begin() + block);
  digested.insert(digested.end(), p.begin() + block, p.begin() + block + innerBytes);
  unsigned char md[20];
  unsigned int length = 0;
  if (EVP_Digest(digested.data(), digested.size(), md, &length, EVP_sha1(), nullptr) != 1) return;
  const std::string text = QVHexText(md, length, HexLetters::kUpper);
  std::memcpy(p.data() + 8, text.c_str(), text.size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 200000) return 0;
  const uint8_t flags = data[0];
  std::vector<uint8_t> plain(data + 1, data + size);
  if (flags & 1) FixDigest(plain);

  MsgEnvelopeKey key;
  for (int i = 0; i < 16; ++i) key.key[i] = key.iv[i] = static_cast<uint8_t>(0x40 + i);
  if (!EnvelopeCipher(key, plain.data(), plain.size())) return 0;

  static MsgBuf* buf = new MsgBuf();
  buf->Clear();
  const uint32_t extBytes = (flags & 2) ? 252 : 0;
  buf->head.CodingExt = static_cast<uint8_t>(extBytes);
  buf->head.MsgType = kMsgTypeEnvelope;
  buf->head.MsgSize = static_cast<uint32_t>(plain.size());
  if (!buf->ReservePayload(extBytes, buf->head.MsgSize)) return 0;
  if (!plain.empty()) std::memcpy(buf->Payload(), plain.data(), plain.size());

  if (EnvelopeOpen(key, *buf)) {
    volatile uint8_t sink = 0;
    for (uint32_t i = 0; i < buf->ExtensionBytes(); ++i) sink = sink ^ buf->Extension()[i];
    for (uint32_t i = 0; i < buf->PayloadSize(); ++i) sink = sink ^ buf->Payload()[i];
  }
  buf->FreeData();
  return 0;
}
