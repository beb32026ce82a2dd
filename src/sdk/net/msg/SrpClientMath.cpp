// libcrypto marks its SRP functions deprecated; the device protocol still uses
// them. This source alone is compiled with OPENSSL_SUPPRESS_DEPRECATED (see
// CMakeLists.txt), which silences their warnings here only.
#include "sdk/net/msg/SrpClientMath.h"

#include <openssl/srp.h>

#include <string>

namespace qvnet {

BnPtr SrpCalcPremaster(const BIGNUM* N, const BIGNUM* g, const BIGNUM* B, const BIGNUM* x, const BIGNUM* a,
                       const BIGNUM* u) {
  if (!N || !g || !B || !x || !a || !u) return nullptr;
  if (BN_is_zero(u) || SRP_Verify_B_mod_N(B, N) != 1) return nullptr;
  return BnPtr(SRP_Calc_client_key(N, B, g, x, a, u));
}

bool SrpCalcClientSecret(const BIGNUM* N, const BIGNUM* g, const BIGNUM* a, const BIGNUM* A, const BIGNUM* B,
                         const BIGNUM* s, string_piece I, string_piece P, SrpClientSecret& out) {
  out = SrpClientSecret();
  if (!N || !g || !a || !A || !B || !s || !I.data || !P.data) return false;
  if (BN_is_negative(B) || BN_ucmp(B, N) >= 0 || BN_is_negative(s) || BN_ucmp(s, N) >= 0) return false;
  // SRP_Calc_x takes C strings.
  std::string identity(I.data, I.size);
  std::string password(P.data, P.size);
  out.u.reset(SRP_Calc_u(A, B, N));
  out.x.reset(SRP_Calc_x(s, identity.c_str(), password.c_str()));
  WipeString(password);
  if (!out.u || !out.x) return false;
  out.S = SrpCalcPremaster(N, g, B, out.x.get(), a, out.u.get());
  return out.S != nullptr;
}

}  // namespace qvnet
