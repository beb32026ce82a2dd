// The two proofs of the login handshake, over SHA-1 with every number padded
// to the byte length of N:
//   M1 = H( (H(N) XOR H(g)) | H(I) | PAD(s) | PAD(A) | PAD(B) | PAD(S) )
//   M2 = H( PAD(A) | PAD(M1) | PAD(S) )
// H(N) is over the bytes of N, H(g) over the minimal bytes of g. The premaster
// S itself enters both digests (not a hash of it). Inputs that are negative
// or not below N give null. The caller frees the result (BN_clear_free).
#pragma once

#include <openssl/bn.h>

#include "sdk/net/msg/StringPiece.h"

namespace qvnet {

BIGNUM* SRC_Calc_M1(const BIGNUM* N, const BIGNUM* g, string_piece I, const BIGNUM* s, const BIGNUM* A,
                    const BIGNUM* B, const BIGNUM* S);
BIGNUM* SRC_Calc_M2(const BIGNUM* N, const BIGNUM* A, const BIGNUM* M1, const BIGNUM* S);

}  // namespace qvnet
