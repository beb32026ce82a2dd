// The client's SRP-6 numbers (RFC 5054), computed with libcrypto's SRP
// functions over the 1024-bit group:
//   u = H(PAD(A) | PAD(B)),  x = H(s | H(I | ":" | P)),  k = H(N | PAD(g)),
//   S = (B - k * g^x) ^ (a + u * x) mod N.
// B must be below N and not 0 mod N, and u must not be 0 (RFC 5054 section
// 2.5.4 and 2.6); a device that sends such a B would otherwise fix S.
#pragma once

#include <openssl/bn.h>

#include "sdk/net/msg/SrpBigNum.h"
#include "sdk/net/msg/StringPiece.h"

namespace qvnet {

struct SrpClientSecret {
  BnPtr u;
  BnPtr x;
  BnPtr S;
};

bool SrpCalcClientSecret(const BIGNUM* N, const BIGNUM* g, const BIGNUM* a, const BIGNUM* A, const BIGNUM* B,
                         const BIGNUM* s, string_piece I, string_piece P, SrpClientSecret& out);

// The premaster secret from u and x; null when B is 0 mod N or u is 0.
BnPtr SrpCalcPremaster(const BIGNUM* N, const BIGNUM* g, const BIGNUM* B, const BIGNUM* x, const BIGNUM* a,
                       const BIGNUM* u);

}  // namespace qvnet
