// The client half of the SRP-6 login, computed here from RFC 5054 with
// OpenSSL's big numbers and digests, apart from the SDK's own client, so the
// simulator is checked against an independent computation.
#pragma once

#include <openssl/bn.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/net/msg/MsgEnvelope.h"

namespace devsimtest {

using namespace qvnet;

class TestSrpClient {
 public:
  TestSrpClient();
  ~TestSrpClient();
  TestSrpClient(const TestSrpClient&) = delete;
  TestSrpClient& operator=(const TestSrpClient&) = delete;

  // Draws a and computes A; identity = upper-case hex SHA-256 of the user name.
  bool Begin(const std::string& user, const std::string& password);
  const std::string& AHex() const { return m_AHex; }
  const std::string& Identity() const { return m_identity; }
  // From the device's B and salt: the proof M1 and the expected M2.
  bool Compute(const std::string& BHex, const std::string& saltHex);
  const std::string& M1Hex() const { return m_M1Hex; }
  const std::string& ExpectedM2Hex() const { return m_M2Hex; }
  // Key: the first 16 bytes of S; IV: S's hex text read backwards.
  MsgEnvelopeKey Key() const;

 private:
  std::string m_password, m_identity, m_AHex, m_M1Hex, m_M2Hex, m_SHex;
  BIGNUM* m_N = nullptr;
  BIGNUM* m_a = nullptr;
  BIGNUM* m_A = nullptr;
};

std::string Sha256UpperHex(const std::string& text);

}  // namespace devsimtest
