// The sealed envelope (MsgType 10003) that carries every message of a socket
// after a successful login handshake: a 400-byte block with a SHA-1 digest
// text, then the inner message, all passed through AES-128 in OFB mode with
// the socket's key and IV.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/net/msg/MsgBuf.h"

namespace qvnet {

constexpr uint32_t kEnvelopeBlockBytes = 400;
constexpr uint32_t kEnvelopeMinBlockBytes = 144;   // size, counter and digest field
constexpr size_t kEnvelopeDigestOffset = 8;
constexpr size_t kEnvelopeDigestTextBytes = 41;    // 40 upper-case hex digits and a NUL
constexpr size_t kEnvelopeKeyBytes = 16;

struct MsgEnvelopeKey {
  uint8_t key[kEnvelopeKeyBytes] = {};
  uint8_t iv[kEnvelopeKeyBytes] = {};

  void Wipe();
};

// AES-128-OFB over data in place, as one stream from the IV. OFB is its own
// inverse, so this both seals and opens.
bool EnvelopeCipher(const MsgEnvelopeKey& key, uint8_t* data, size_t length);

// region holds kEnvelopeBlockBytes bytes of room for the block followed by
// the inner message (header with coding bits already cleared, payload).
// Fills the block with its size, the counter and the digest text, then
// passes the whole region through the cipher.
bool EnvelopeSeal(const MsgEnvelopeKey& key, uint32_t counter, uint8_t* region, size_t regionLength);

// Opens the envelope that buf's payload carries: deciphers it in place,
// checks the block size, that the inner message lies within the payload and
// the digest text (upper case, NUL included), then makes the inner message
// the buffer's message (its payload stays in the separate area if the
// envelope had one). false (the buffer's contents undefined) on any failure.
bool EnvelopeOpen(const MsgEnvelopeKey& key, MsgBuf& buf);

}  // namespace qvnet
