/*
 * Makes password hashes and checks passwords against them. make draws a salt, runs derive and
 * writes everything into one text; verify takes that text apart with parse, runs derive again with
 * the salt and count found there, and compares the results. derive reports failure as an empty
 * array, which make and verify both test for. Nothing is kept between calls.
 */
#include "core/crypto/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>

#include "core/crypto/Pbkdf2Sha256.h"

namespace qvPasswordHash {

namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds the work a stored text can demand of verify. Counts given to make must stay within it
// too, or parse refuses the resulting text.
constexpr int kMaxIterations = 10000000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
  const QByteArray utf8 = password.toUtf8();
  QByteArray out(kHashBytes, '\0');
  if (!pbkdf2Sha256(utf8.constData(), size_t(utf8.size()), salt.constData(), size_t(salt.size()), iterations,
                    reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()))) {
    return QByteArray();
  }
  return out;
}

struct Parsed {
  int iterations = 0;
  QByteArray salt;
  QByteArray hash;
};

bool parse(const QString& text, Parsed* parsed) {
  // The leading "$" yields an empty first part, hence five parts. Base64 contains no "$", so salt
  // and hash cannot split further.
  const QStringList parts = text.split('$');
  // "" "pbkdf2-sha256" iterations salt hash
  if (parts.size() != 5 || !parts[0].isEmpty() || parts[1] != kPrefix) return false;
  bool ok = false;
  parsed->iterations = parts[2].toInt(&ok);
  if (!ok || parsed->iterations < 1 || parsed->iterations > kMaxIterations) return false;
  // Makes a stray character an error; by default Qt would skip it and accept the rest.
  const auto mode = QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors;
  const auto salt = QByteArray::fromBase64Encoding(parts[3].toLatin1(), mode);
  const auto hash = QByteArray::fromBase64Encoding(parts[4].toLatin1(), mode);
  if (!salt || !hash || salt.decoded.size() != kSaltBytes || hash.decoded.size() != kHashBytes) return false;
  parsed->salt = salt.decoded;
  parsed->hash = hash.decoded;
  return true;
}

}  // namespace

QString make(const QString& password, int iterations) {
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), salt.size()) != 1) return QString();
  const QByteArray hash = derive(password, salt, iterations);
  if (hash.isEmpty()) return QString();
  // The 16-byte salt takes 24 characters and the 32-byte hash 44, both with padding.
  return QStringLiteral("$%1$%2$%3$%4")
      .arg(kPrefix)
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool verify(const QString& password, const QString& hash) {
  Parsed parsed;
  if (!parse(hash, &parsed)) return false;
  const QByteArray candidate = derive(password, parsed.salt, parsed.iterations);
  // The size is tested first because a failed derive gives an empty array, and the comparison
  // reads 32 bytes from both sides.
  return candidate.size() == kHashBytes && CRYPTO_memcmp(candidate.constData(), parsed.hash.constData(), kHashBytes) == 0;
}

bool isHash(const QString& text) {
  // Checks the form only and derives nothing, so it is cheap compared with verify.
  Parsed parsed;
  return parse(text, &parsed);
}

bool constantTimeEquals(const QString& a, const QString& b) {
  const QByteArray x = a.toUtf8();
  const QByteArray y = b.toUtf8();
  // CRYPTO_memcmp takes one length for both sides, so texts of different size are settled here.
  if (x.size() != y.size()) return false;
  return CRYPTO_memcmp(x.constData(), y.constData(), static_cast<size_t>(x.size())) == 0;
}

void burnVerificationTime() {
  // The result is dropped; only the work counts. It equals that of verify for a hash made with the
  // default count, so both must keep using the same constant.
  derive(QString(), QByteArray(kSaltBytes, '\0'), kDefaultIterations);
}

}  // namespace qvPasswordHash
