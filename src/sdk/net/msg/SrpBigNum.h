// Owning handles for OpenSSL big numbers and the texts they print. Secret
// values are cleared when freed.
#pragma once

#include <openssl/bn.h>
#include <openssl/crypto.h>

#include <memory>
#include <string>
#include <string_view>

namespace qvnet {

struct BnClearDeleter {
  void operator()(BIGNUM* bn) const { BN_clear_free(bn); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnClearDeleter>;

struct BnCtxDeleter {
  void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};
using BnCtxPtr = std::unique_ptr<BN_CTX, BnCtxDeleter>;

// Upper-case hex of a non-negative number, two digits per byte, no leading
// zero bytes ("0" for zero); empty on failure.
inline std::string BnToHex(const BIGNUM* bn) {
  if (!bn) return std::string();
  char* text = BN_bn2hex(bn);
  if (!text) return std::string();
  std::string out(text);
  OPENSSL_clear_free(text, out.size() + 1);
  return out;
}

// Parses a non-empty text made only of hex digits; null otherwise (a sign,
// a space or a trailing character refuses the whole text).
inline BnPtr BnFromHex(std::string_view text) {
  if (text.empty() || text.size() > 8192) return nullptr;
  for (char c : text) {
    const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit) return nullptr;
  }
  std::string copy(text);
  BIGNUM* bn = nullptr;
  if (BN_hex2bn(&bn, copy.c_str()) != static_cast<int>(copy.size())) {
    BN_clear_free(bn);
    return nullptr;
  }
  return BnPtr(bn);
}

// Clears a string that held a secret before it goes away.
inline void WipeString(std::string& s) {
  if (!s.empty()) OPENSSL_cleanse(&s[0], s.size());
  s.clear();
}

}  // namespace qvnet
