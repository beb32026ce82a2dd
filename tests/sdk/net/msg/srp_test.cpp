// The SRP-6 numbers of both sides against RFC 5054 appendix B, and the
// handshake proofs against a vector made with the openssl tool (see data/).
// Compiled with OPENSSL_SUPPRESS_DEPRECATED (see CMakeLists.txt): it calls
// libcrypto's deprecated SRP functions.
#include <gtest/gtest.h>
#include <openssl/srp.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "MsgTestUtil.h"
#include "devsim/srp/DevSrpServer.h"
#include "sdk/net/msg/QvSrp6Client.h"
#include "sdk/net/msg/SrpBigNum.h"
#include "sdk/net/msg/SrpClientMath.h"
#include "sdk/net/msg/SrpProof.h"

using namespace qvnet;

using msgtest::FromHex;

namespace {

// Loads both vector files anew for each test and offers their values as text through the maps, or
// as numbers through Bn.
class SrpVectors : public ::testing::Test {
 protected:
  void SetUp() override {
    rfc = msgtest::LoadVectors("rfc5054_vectors.txt");
    proofs = msgtest::LoadVectors("m1_m2_vector.txt");
    // Indexing the map adds an empty string for an absent name, so this one check covers both
    // absent and empty values. A failed assertion in SetUp keeps the test body from running.
    for (const char* name : {"N", "s", "a", "b", "k", "x", "v", "A", "B", "u", "S"})
      ASSERT_FALSE(rfc[name].empty()) << name;
    ASSERT_FALSE(proofs["M1"].empty());
    ASSERT_FALSE(proofs["M2"].empty());
  }
  // Returns an owning pointer. In calls such as Bn("a").get() the temporary lives until the whole
  // call expression ends, so the raw pointer is valid for the callee but must not be kept after
  // it.
  BnPtr Bn(const std::string& name) { return BnFromHex(rfc.at(name)); }
  // The group belongs to libcrypto's static table, so callers borrow it and must not free it.
  const SRP_gN* Group() { return SRP_get_default_gN("1024"); }

  // A client that has computed M1 for the appendix's values.
  void ClientWithM1(qv_srp6_client& client, std::string& m1) {
    // A fixed a in place of a random one makes A and M1 repeatable. The helper returns void and
    // hands out M1 by reference because the ASSERT macros need a void function.
    const auto a = FromHex(rfc["a"]);
    ASSERT_TRUE(client.init_user_password_with_a("alice", "password123", "1024", a.data(), a.size()));
    ASSERT_TRUE(client.get_M1(rfc["B"], rfc["s"], m1));
  }

  std::map<std::string, std::string> rfc;
  std::map<std::string, std::string> proofs;
};

}  // namespace

TEST_F(SrpVectors, GroupIsTheAppendixAGroup) {
  const SRP_gN* group = Group();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(BnToHex(group->N), rfc["N"]);
  // BnToHex writes whole bytes, so g = 2 comes out with a leading zero.
  EXPECT_EQ(BnToHex(group->g), "02");
}

TEST_F(SrpVectors, ClientComputesAUXAndPremaster) {
  qv_srp6_client client;
  const auto a = FromHex(rfc["a"]);
  ASSERT_TRUE(client.init_user_password_with_a("alice", "password123", "1024", a.data(), a.size()));
  std::string A;
  ASSERT_TRUE(client.get_A(A));
  EXPECT_EQ(A, rfc["A"]);

  // The client object hands out A; the second half calls the calculation directly to compare the
  // intermediate u and x as well as S.
  SrpClientSecret secret;
  ASSERT_TRUE(SrpCalcClientSecret(Group()->N, Group()->g, Bn("a").get(), Bn("A").get(), Bn("B").get(),
                                  Bn("s").get(), "alice", "password123", secret));
  EXPECT_EQ(BnToHex(secret.u.get()), rfc["u"]);
  EXPECT_EQ(BnToHex(secret.x.get()), rfc["x"]);
  EXPECT_EQ(BnToHex(secret.S.get()), rfc["S"]);
}

TEST_F(SrpVectors, DeviceComputesKVerifierBAndPremaster) {
  devsim::DevSrpServer device;
  // Salt and b are given instead of drawn, so every value can be compared. The premaster equals
  // the one the client test expects, although the device gets there from the verifier and b, not
  // from x and a.
  ASSERT_TRUE(device.BeginWith("alice", "password123", rfc["A"], FromHex(rfc["s"]), FromHex(rfc["b"])));
  EXPECT_EQ(device.KHex(), rfc["k"]);
  EXPECT_EQ(device.XHex(), rfc["x"]);
  EXPECT_EQ(device.VerifierHex(), rfc["v"]);
  EXPECT_EQ(device.BHex(), rfc["B"]);
  EXPECT_EQ(device.UHex(), rfc["u"]);
  EXPECT_EQ(device.PremasterHex(), rfc["S"]);
  EXPECT_EQ(device.SaltHex(), rfc["s"]);
}

TEST_F(SrpVectors, ProofsMatchTheOutsideVector) {
  // SRC_Calc_M1 and SRC_Calc_M2 return a raw number that the caller owns, hence the immediate
  // wrapping.
  BnPtr M1(SRC_Calc_M1(Group()->N, Group()->g, "alice", Bn("s").get(), Bn("A").get(), Bn("B").get(),
                       Bn("S").get()));
  ASSERT_TRUE(M1);
  EXPECT_EQ(BnToHex(M1.get()), proofs["M1"]);
  // M2 is made from A, M1 and S, so a wrong M1 would also spoil the device's proof.
  BnPtr M2(SRC_Calc_M2(Group()->N, Bn("A").get(), M1.get(), Bn("S").get()));
  ASSERT_TRUE(M2);
  EXPECT_EQ(BnToHex(M2.get()), proofs["M2"]);

  // The same proofs once more through both handshake objects: the client's own M1 goes to the
  // device, and the client then has to accept the M2 that the device is shown to produce.
  qv_srp6_client client;
  std::string m1;
  ClientWithM1(client, m1);
  EXPECT_EQ(m1, proofs["M1"]);

  devsim::DevSrpServer device;
  ASSERT_TRUE(device.BeginWith("alice", "password123", rfc["A"], FromHex(rfc["s"]), FromHex(rfc["b"])));
  EXPECT_TRUE(device.VerifyClientProof(m1));
  EXPECT_EQ(device.ServerProofHex(), proofs["M2"]);
  EXPECT_TRUE(client.authenticated(proofs["M2"]));
}

// Key: S's hex text parsed in order. IV: the text reversed, so its first byte
// comes from S's last two digits, last digit first.
TEST_F(SrpVectors, KeyAndIvComeFromThePremasterText) {
  qv_srp6_client client;
  std::string m1;
  ClientWithM1(client, m1);
  // The key is handed out after an accepted device proof; after a refused one get_key_iv gives
  // zeros, as DeviceProofMustMatchExactly checks.
  ASSERT_TRUE(client.authenticated(proofs["M2"]));
  std::vector<uint8_t> key(qv_srp6_client::kKeyAreaBytes), iv(qv_srp6_client::kKeyAreaBytes);
  client.get_key_iv(key.data(), iv.data());

  const std::string& S = rfc["S"];
  // The text's last two digits 5 and A become A and 5 in the reversed text, so the IV starts with
  // 0xA5. Reversing bytes instead of digits would give 0x5A.
  ASSERT_EQ(S.substr(S.size() - 2), "5A");
  EXPECT_EQ(iv[0], 0xA5);
  EXPECT_EQ(key[0], 0xB0);
  const auto sBytes = FromHex(S);
  EXPECT_TRUE(std::equal(sBytes.begin(), sBytes.end(), key.begin()));
  std::string reversed(S.rbegin(), S.rend());
  const auto ivBytes = FromHex(reversed);
  EXPECT_TRUE(std::equal(ivBytes.begin(), ivBytes.end(), iv.begin()));
  // S of the 1024-bit group takes 128 bytes; the key area behind it must stay zero.
  EXPECT_TRUE(std::all_of(key.begin() + 128, key.end(), [](uint8_t b) { return b == 0; }));

  // The device derives the same first 16 bytes its own way.
  devsim::DevSrpServer device;
  ASSERT_TRUE(device.BeginWith("alice", "password123", rfc["A"], FromHex(rfc["s"]), FromHex(rfc["b"])));
  uint8_t deviceKey[16], deviceIv[16];
  device.EnvelopeKey(deviceKey, deviceIv);
  EXPECT_TRUE(std::equal(deviceKey, deviceKey + 16, key.begin()));
  EXPECT_TRUE(std::equal(deviceIv, deviceIv + 16, iv.begin()));
}

TEST_F(SrpVectors, DeviceProofMustMatchExactly) {
  std::string lower = proofs["M2"];
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Makes sure the proof contains letters; with digits alone the lower-case text would be equal
  // and the case would test nothing.
  ASSERT_NE(lower, proofs["M2"]);
  // The lower-case text and the one with a leading zero stand for the same number as M2, so
  // refusing them shows that the proof is compared as exact text. The others are one digit short,
  // one digit long and empty.
  const std::string refused[] = {lower, proofs["M2"].substr(1), proofs["M2"] + "0", "0" + proofs["M2"], ""};
  for (const std::string& m2 : refused) {
    qv_srp6_client client;
    std::string m1;
    ClientWithM1(client, m1);
    EXPECT_FALSE(client.authenticated(m2)) << m2;
    // The arrays start uninitialised, so the zero below has to be written by get_key_iv itself. An
    // accepted proof would give 0xB0 there.
    uint8_t key[qv_srp6_client::kKeyAreaBytes], iv[qv_srp6_client::kKeyAreaBytes];
    client.get_key_iv(key, iv);
    EXPECT_EQ(key[0], 0) << "no key after a refused proof";
  }
}

// B and s from a device: hex numbers below N, and B not 0 mod N.
TEST_F(SrpVectors, ClientRefusesOutOfRangeDeviceValues) {
  // 2N is 0 mod N again, while N + 1 is 1 mod N and is wrong for its range alone. Together they
  // show that B is checked for both rules.
  BnPtr twoN(BN_new());
  BN_lshift1(twoN.get(), Group()->N);
  BnPtr nPlusOne(BN_dup(Group()->N));
  BN_add_word(nPlusOne.get(), 1);
  struct Case {
    std::string B, s;
    const char* why;
  } cases[] = {
      {"0", rfc["s"], "B = 0"},
      {"00", rfc["s"], "B = 0 written with two digits"},
      {rfc["N"], rfc["s"], "B = N (0 mod N, not below N)"},
      {BnToHex(twoN.get()), rfc["s"], "B = 2N"},
      {BnToHex(nPlusOne.get()), rfc["s"], "B = N + 1"},
      {rfc["B"], rfc["N"], "salt = N"},
      {"-" + rfc["B"], rfc["s"], "negative B"},
      {rfc["B"] + " ", rfc["s"], "trailing space"},
      {"XYZ", rfc["s"], "not hex"},
      {"", rfc["s"], "empty B"},
      {rfc["B"], "", "empty salt"},
  };
  const auto a = FromHex(rfc["a"]);
  for (const Case& c : cases) {
    qv_srp6_client client;
    // A fresh client with good arguments for each case, so the refusal can come from nothing but
    // the B or s handed to get_M1.
    ASSERT_TRUE(client.init_user_password_with_a("alice", "password123", "1024", a.data(), a.size()));
    std::string m1;
    EXPECT_FALSE(client.get_M1(c.B, c.s, m1)) << c.why;
  }
}

TEST_F(SrpVectors, PremasterRefusesZeroU) {
  BnPtr zero(BN_new());
  BN_zero(zero.get());
  // In SRP the client's exponent is a + u * x, so u = 0 would drop the password's part x from it.
  // The same call with the appendix's u then succeeds, which pins the refusal on the zero.
  EXPECT_FALSE(SrpCalcPremaster(Group()->N, Group()->g, Bn("B").get(), Bn("x").get(), Bn("a").get(), zero.get()));
  BnPtr S = SrpCalcPremaster(Group()->N, Group()->g, Bn("B").get(), Bn("x").get(), Bn("a").get(), Bn("u").get());
  ASSERT_TRUE(S);
  EXPECT_EQ(BnToHex(S.get()), rfc["S"]);
}

TEST_F(SrpVectors, ProofsRefuseValuesNotBelowN) {
  const BIGNUM* N = Group()->N;
  const BIGNUM* g = Group()->g;
  // Each call puts N, the smallest value out of range, in the place of one argument and keeps the
  // others valid. For M2 the appendix's u merely serves as some number below N in the place of M1.
  EXPECT_FALSE(BnPtr(SRC_Calc_M1(N, g, "alice", N, Bn("A").get(), Bn("B").get(), Bn("S").get())));
  EXPECT_FALSE(BnPtr(SRC_Calc_M1(N, g, "alice", Bn("s").get(), N, Bn("B").get(), Bn("S").get())));
  EXPECT_FALSE(BnPtr(SRC_Calc_M1(N, g, "alice", Bn("s").get(), Bn("A").get(), N, Bn("S").get())));
  EXPECT_FALSE(BnPtr(SRC_Calc_M1(N, g, "alice", Bn("s").get(), Bn("A").get(), Bn("B").get(), N)));
  EXPECT_FALSE(BnPtr(SRC_Calc_M2(N, N, Bn("u").get(), Bn("S").get())));
  EXPECT_FALSE(BnPtr(SRC_Calc_M2(N, Bn("A").get(), Bn("u").get(), N)));
}

TEST(SrpClient, InitRefusesBadArguments) {
  qv_srp6_client client;
  std::string A;
  EXPECT_FALSE(client.get_A(A));
  EXPECT_FALSE(client.init_user_password("", "pw", "1024"));
  // A null password is refused, but an empty one is accepted below, so the check must look at the
  // pointer and not at the length.
  EXPECT_FALSE(client.init_user_password("user", string_piece(nullptr, 0), "1024"));
  EXPECT_FALSE(client.init_user_password("user", "pw", "999"));
  EXPECT_TRUE(client.init_user_password("user", "", "1024"));
  ASSERT_TRUE(client.get_A(A));
  EXPECT_EQ(A.size() % 2, 0u);
  EXPECT_TRUE(std::all_of(A.begin(), A.end(), [](char c) { return std::isxdigit(c) && !std::islower(c); }));
  // Each handshake draws a fresh a.
  std::string again;
  ASSERT_TRUE(client.init_user_password("user", "", "1024"));
  ASSERT_TRUE(client.get_A(again));
  EXPECT_NE(A, again);
}

TEST(SrpDevice, RefusesAZeroModN) {
  devsim::DevSrpServer device;
  const char* N =
      "EEAF0AB9ADB38DD69C33F80AFA8FC5E86072618775FF3C0B9EA2314C9C256576D674DF7496EA81D3383B4813D692C6E0"
      "E0D5D8E250B98BE48E495C1D6089DAD15DC7D7B46154D6B6CE8EF4AD69B15D4982559B297BCF1885C529F566660E57EC"
      "68EDBC3C05726CC02FD4CBF4976EAA9AFD5138FE8376435B9FC61D2FC0EB06E3";
  // The device's premaster is a power of A * v^u, so an A that is 0 mod N would make it 0 whatever
  // the password. Both 0 and N are such values; the text that is not hex is refused too, and the
  // ordinary number shows that Begin can succeed.
  EXPECT_FALSE(device.Begin("I", "P", "0"));
  EXPECT_FALSE(device.Begin("I", "P", N));
  EXPECT_FALSE(device.Begin("I", "P", "zz"));
  EXPECT_TRUE(device.Begin("I", "P", "1234"));
}
