// Salted PBKDF2 password hashes: only the password matches, every hash has a
// salt of its own, and anything that is not a well-formed hash never does;
// the key derivation itself against published vectors and OpenSSL.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <QStringList>
#include <cstring>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/crypto/PasswordHash.h"
#include "core/crypto/Pbkdf2Sha256.h"

namespace {

TEST(PasswordHash, OnlyThePasswordMatches) {
  // The iteration count is passed in here; DefaultFormCarriesItsIterations covers the call without
  // one.
  const QString hash = qvPasswordHash::make(QStringLiteral("s3cret"), qvtest::kTestHashIterations);
  ASSERT_TRUE(qvPasswordHash::isHash(hash));
  EXPECT_TRUE(qvPasswordHash::verify(QStringLiteral("s3cret"), hash));
  // The near misses show that the password is compared exactly: a missing last character, a
  // trailing blank and a different case each fail, so nothing is trimmed or folded.
  for (const QString& wrong : {QString(), QStringLiteral("s3cre"), QStringLiteral("s3cret "), QStringLiteral("S3cret")}) {
    SCOPED_TRACE(wrong.toStdString());
    EXPECT_FALSE(qvPasswordHash::verify(wrong, hash));
  }
  // A fresh salt each time: equal passwords, different hashes, both valid.
  const QString again = qvPasswordHash::make(QStringLiteral("s3cret"), qvtest::kTestHashIterations);
  // Because of the salt, two hashes cannot be compared to find out whether their passwords are
  // equal; verify with the password is the way to check.
  EXPECT_NE(again, hash);
  EXPECT_TRUE(qvPasswordHash::verify(QStringLiteral("s3cret"), again));
  // Not the password in any readable form.
  EXPECT_FALSE(hash.contains(QStringLiteral("s3cret")));
}

TEST(PasswordHash, DefaultFormCarriesItsIterations) {
  const QString hash = qvPasswordHash::make(QString::fromUtf8("p\xC3\xA4ss"));
  const QStringList parts = hash.split('$');
  // The form begins with "$", so the split gives an empty part first, then scheme, iterations,
  // salt and derived key: five in all. This has to be an ASSERT, as the lines below index into the
  // list.
  ASSERT_EQ(parts.size(), 5);
  EXPECT_EQ(parts[1], QStringLiteral("pbkdf2-sha256"));
  // The count travels inside the hash, and verify is given no other, so hashes made with different
  // counts can be checked side by side.
  EXPECT_EQ(parts[2].toInt(), qvPasswordHash::kDefaultIterations);
  EXPECT_TRUE(qvPasswordHash::verify(QString::fromUtf8("p\xC3\xA4ss"), hash));
}

// Most entries reuse the salt and key of a good hash and spoil one thing: the scheme name, an
// iteration count that is zero, negative or too large for a 32-bit int, a shortened salt or key,
// an extra "$" that makes a sixth part, or a salt that is not Base64.
TEST(PasswordHash, MalformedHashesNeverMatch) {
  const QString good = qvPasswordHash::make(QStringLiteral("pw"), qvtest::kTestHashIterations);
  const QStringList parts = good.split('$');
  const QStringList bad = {
      QString(),
      QStringLiteral("pw"),
      QStringLiteral("V5dsi+hZt9uvnoiYZA8CPjY+9L9WRAG9tluqLIWabH8="),  // a stored device form
      QStringLiteral("$pbkdf2-sha1$1000$%1$%2").arg(parts[3], parts[4]),
      QStringLiteral("$pbkdf2-sha256$0$%1$%2").arg(parts[3], parts[4]),
      QStringLiteral("$pbkdf2-sha256$-5$%1$%2").arg(parts[3], parts[4]),
      QStringLiteral("$pbkdf2-sha256$99999999999$%1$%2").arg(parts[3], parts[4]),
      QStringLiteral("$pbkdf2-sha256$1000$%1$%2").arg(parts[3].left(8), parts[4]),
      QStringLiteral("$pbkdf2-sha256$1000$%1$%2").arg(parts[3], parts[4].left(20)),
      QStringLiteral("$pbkdf2-sha256$1000$%1$%2$").arg(parts[3], parts[4]),
      QStringLiteral("$pbkdf2-sha256$1000$!!!$%1").arg(parts[4]),
  };
  for (const QString& text : bad) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(qvPasswordHash::isHash(text));
    // The password tried is the one the good hash was made from, so a refusal comes from the form
    // and not from a wrong password. The entry "pw" also shows that a plain text equal to the
    // password does not pass as its hash.
    EXPECT_FALSE(qvPasswordHash::verify(QStringLiteral("pw"), text));
  }
}

TEST(PasswordHash, ConstantTimeEquality) {
  EXPECT_TRUE(qvPasswordHash::constantTimeEquals(QStringLiteral("abc"), QStringLiteral("abc")));
  // Two empty strings are equal here, so a caller cannot take a true result as proof that there
  // was something to compare.
  EXPECT_TRUE(qvPasswordHash::constantTimeEquals(QString(), QString()));
  EXPECT_FALSE(qvPasswordHash::constantTimeEquals(QStringLiteral("abc"), QStringLiteral("abd")));
  // A comparison over the shorter length alone would accept this pair, since "abc" is a prefix of
  // "abcd".
  EXPECT_FALSE(qvPasswordHash::constantTimeEquals(QStringLiteral("abc"), QStringLiteral("abcd")));
  EXPECT_FALSE(qvPasswordHash::constantTimeEquals(QStringLiteral("abc"), QString()));
}

// The key derivation behind the hashes and the passphrase seal: the test
// vectors of PBKDF2-HMAC-SHA256 published with scrypt (RFC 7914, section
// 11), and the same bytes as OpenSSL's own derivation for passwords shorter
// and longer than a hash block, empty salts and outputs of several blocks.
TEST(Pbkdf2Sha256, PublishedVectorsAndOpenSslsBytes) {
  const auto hex = [](const unsigned char* b, size_t n) { return QByteArray(reinterpret_cast<const char*>(b), int(n)).toHex(); };
  const struct {
    const char* password;
    const char* salt;
    int iterations;
    const char* expected;
  } vectors[] = {
      {"passwd", "salt", 1,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30b"
       "d509112041d3a19783"},
      {"Password", "NaCl", 80000,
       "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d0"
       "78478f62b397f33c8d"},
  };
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.password);
    // 64 bytes are two SHA-256 outputs of 32, so the vectors cover the second derived block as
    // well as the first.
    unsigned char out[64];
    ASSERT_TRUE(pbkdf2Sha256(v.password, std::strlen(v.password), v.salt, std::strlen(v.salt), v.iterations, out,
                             sizeof out));
    EXPECT_EQ(hex(out, sizeof out), QByteArray(v.expected));
  }

  const QByteArray longKey(200, 'k');
  // The password sizes lie around the 64-byte block of SHA-256: HMAC pads keys of up to 64 bytes
  // and first hashes longer ones, here those of 65 and 200. The output sizes 33 and 65 need just
  // one byte of a second and a third block, which tests the cut at the end.
  const struct {
    QByteArray password;
    QByteArray salt;
    int iterations;
    size_t bytes;
  } cases[] = {
      {"", "salt", 3, 32},          {"p", "", 2, 32},           {QByteArray(63, 'a'), "s", 5, 33},
      {QByteArray(64, 'b'), "s", 5, 32}, {QByteArray(65, 'c'), "s", 5, 65}, {longKey, QByteArray(40, 'z'), 1000, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.password.size()) + " bytes, " + std::to_string(c.iterations) + " rounds");
    std::vector<unsigned char> ours(c.bytes), theirs(c.bytes);
    ASSERT_TRUE(pbkdf2Sha256(c.password.constData(), size_t(c.password.size()), c.salt.constData(),
                             size_t(c.salt.size()), c.iterations, ours.data(), ours.size()));
    // OpenSSL returns 1 on success. Without the ASSERT, a failed call would leave zeros in the
    // vector and the comparison below would blame the wrong side.
    ASSERT_EQ(PKCS5_PBKDF2_HMAC(c.password.constData(), c.password.size(),
                                reinterpret_cast<const unsigned char*>(c.salt.constData()), c.salt.size(),
                                c.iterations, EVP_sha256(), int(theirs.size()), theirs.data()),
              1);
    EXPECT_EQ(hex(ours.data(), ours.size()), hex(theirs.data(), theirs.size()));
  }
  unsigned char out[32];
  // Zero iterations and a missing output buffer are refused with false, so callers have to check
  // the result before they use the bytes.
  EXPECT_FALSE(pbkdf2Sha256("p", 1, "s", 1, 0, out, sizeof out));
  EXPECT_FALSE(pbkdf2Sha256("p", 1, "s", 1, 1, nullptr, 32));
}

}  // namespace
