// PBKDF2 with HMAC-SHA256: the key of a password or passphrase from its salt
// and round count. The HMAC's inner and outer pad states are computed once,
// so each round costs two SHA-256 compressions and no MAC set-up: several
// times faster than OpenSSL's generic derivation, with the same bytes.
#pragma once

#include <cstddef>

// Writes outBytes bytes of key to out; false when an argument is unusable
// (no output, iterations below 1).
bool pbkdf2Sha256(const void* password, size_t passwordBytes, const void* salt, size_t saltBytes, int iterations,
                  unsigned char* out, size_t outBytes);
