// The device's half of one SRP-6 handshake (RFC 5054 over the 1024-bit group
// with g = 2, SHA-1), in plain big-number arithmetic:
//   x = H(s | H(I ":" P)), v = g^x, k = H(N | PAD(g)), B = k*v + g^b mod N,
//   u = H(PAD(A) | PAD(B)), S = (A * v^u)^b mod N,
//   M1 = H((H(N) XOR H(g)) | H(I) | PAD(s) | PAD(A) | PAD(B) | PAD(S)),
//   M2 = H(PAD(A) | PAD(M1) | PAD(S)).
// The salt enters x by its minimal bytes (as the number it is sent as); the
// device draws salts with a non-zero first byte, so both readings agree.
// The envelope's key is the first 16 bytes of S; the IV byte i is byte
// (n-1-i) of S with its two hex digits swapped (S written out in hex and
// read backwards).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace devsim {

class DevSrpServer {
 public:
  static constexpr size_t kKeyBytes = 16;
  static constexpr size_t kSaltBytes = 16;
  static constexpr size_t kPrivateBytes = 32;

  DevSrpServer();
  ~DevSrpServer();
  DevSrpServer(const DevSrpServer&) = delete;
  DevSrpServer& operator=(const DevSrpServer&) = delete;

  // Starts a handshake for the client's A (hex text) with the account's
  // identity and password: draws a salt and b. False when A is not a hex
  // number, not below N, or 0 mod N.
  bool Begin(std::string_view identity, std::string_view password, std::string_view aHex);
  // The same with a given salt and b (tests reproduce published vectors).
  bool BeginWith(std::string_view identity, std::string_view password, std::string_view aHex,
                 const std::vector<uint8_t>& salt, const std::vector<uint8_t>& b);

  // Texts sent to the client: upper-case hex, no leading zero bytes.
  const std::string& BHex() const { return m_BHex; }
  const std::string& SaltHex() const { return m_saltHex; }

  // True if the client's proof equals the device's own M1 text exactly.
  bool VerifyClientProof(std::string_view m1Hex) const;
  const std::string& ServerProofHex() const { return m_M2Hex; }
  void EnvelopeKey(uint8_t key[kKeyBytes], uint8_t iv[kKeyBytes]) const;

  // Intermediate values as upper-case hex, for checks against references.
  const std::string& KHex() const { return m_kHex; }
  const std::string& XHex() const { return m_xHex; }
  const std::string& VerifierHex() const { return m_vHex; }
  const std::string& UHex() const { return m_uHex; }
  const std::string& PremasterHex() const { return m_SHex; }

 private:
  void Reset();

  std::string m_BHex, m_saltHex, m_M1Hex, m_M2Hex;
  std::string m_kHex, m_xHex, m_vHex, m_uHex, m_SHex;
  std::vector<uint8_t> m_S;  // minimal big-endian bytes
};

// The identity a client sends for a user name: SHA-256 as upper-case hex.
std::string DevSrpIdentityOf(std::string_view userName);

}  // namespace devsim
