/*
 * Derives a 256-bit key from a passphrase and uses it to seal and open single values. derive is
 * the way to get an object, since the constructor is private; seal and open then only read the key
 * and set up a cipher context of their own per call. The sealed text carries neither salt nor
 * iteration count, so the caller must keep both and pass the same ones to derive before opening.
 */
#include "core/crypto/PassphraseSeal.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "core/crypto/Pbkdf2Sha256.h"

namespace {

constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// Frees the context on every return path, including the early ones in seal and open.
struct CipherContext {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// data() detaches a shared QByteArray, so writing through this pointer cannot change another copy
// of it.
unsigned char* bytes(QByteArray& a) { return reinterpret_cast<unsigned char*>(a.data()); }
const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

}  // namespace

QByteArray PassphraseSeal::newSalt() {
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(bytes(salt), salt.size()) != 1) return QByteArray();
  return salt;
}

std::unique_ptr<PassphraseSeal> PassphraseSeal::derive(const QString& passphrase, const QByteArray& salt,
                                                       int iterations) {
  if (salt.size() < kSaltBytes || iterations < 1) return nullptr;
  std::unique_ptr<PassphraseSeal> seal(new PassphraseSeal());
  QByteArray utf8 = passphrase.toUtf8();
  const bool ok = pbkdf2Sha256(utf8.constData(), size_t(utf8.size()), salt.constData(), size_t(salt.size()), iterations,
                               seal->m_key.data(), seal->m_key.size());
  // Wiped before ok is tested, so the passphrase bytes are cleared on failure too.
  OPENSSL_cleanse(utf8.data(), size_t(utf8.size()));
  if (!ok) return nullptr;
  return seal;
}

PassphraseSeal::~PassphraseSeal() { OPENSSL_cleanse(m_key.data(), m_key.size()); }

QString PassphraseSeal::seal(const QByteArray& plain, const QByteArray& context) const {
  // One buffer takes nonce, cipher text and tag in that order: 5 plain bytes need 12 + 5 + 16 =
  // 33, which become 44 Base64 characters.
  QByteArray out(kNonceBytes + plain.size() + kTagBytes, '\0');
  unsigned char* nonce = bytes(out);
  // GCM loses both its secrecy and its tag protection when a nonce repeats under one key, so each
  // call must draw a new one.
  if (RAND_bytes(nonce, kNonceBytes) != 1) return QString();
  CipherContext c;
  int length = 0;
  // The order matters: choose the cipher, set the nonce length, then give key and nonce. The
  // update without an output buffer feeds in the context, which is authenticated but not
  // enciphered and must come before the text.
  if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, m_key.data(), nonce) != 1 ||
      EVP_EncryptUpdate(c.ctx, nullptr, &length, bytes(context), context.size()) != 1)
    return QString();
  unsigned char* cipher = nonce + kNonceBytes;
  if (!plain.isEmpty() && EVP_EncryptUpdate(c.ctx, cipher, &length, bytes(plain), plain.size()) != 1)
    return QString();
  // In GCM the final call writes no bytes, so pointing it at the tag's place is harmless; the tag
  // can be read only after it.
  if (EVP_EncryptFinal_ex(c.ctx, cipher + plain.size(), &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, cipher + plain.size()) != 1)
    return QString();
  return QString::fromLatin1(out.toBase64());
}

bool PassphraseSeal::open(const QString& sealed, const QByteArray& context, QByteArray* out) const {
  const auto decoded = QByteArray::fromBase64Encoding(sealed.toLatin1(), QByteArray::Base64Encoding |
                                                                            QByteArray::AbortOnBase64DecodingErrors);
  // The shortest valid form is 28 bytes, a sealed empty value. This check also keeps plainBytes
  // from going negative.
  if (!decoded || decoded.decoded.size() < kNonceBytes + kTagBytes) return false;
  QByteArray data = decoded.decoded;
  const int plainBytes = data.size() - kNonceBytes - kTagBytes;
  unsigned char* nonce = bytes(data);
  unsigned char* cipher = nonce + kNonceBytes;
  unsigned char* tag = cipher + plainBytes;
  QByteArray plain(plainBytes, '\0');
  CipherContext c;
  int length = 0;
  if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, m_key.data(), nonce) != 1 ||
      EVP_DecryptUpdate(c.ctx, nullptr, &length, bytes(context), context.size()) != 1)
    return false;
  if (plainBytes > 0 && EVP_DecryptUpdate(c.ctx, bytes(plain), &length, cipher, plainBytes) != 1) return false;
  // The expected tag must be in place before the final call, which does the comparison.
  if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1) return false;
  unsigned char scratch[16];
  // The text has already been deciphered at this point but is not yet authenticated. On a mismatch
  // it is wiped, and *out is assigned only after this test passes.
  if (EVP_DecryptFinal_ex(c.ctx, scratch, &length) != 1) {
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    return false;
  }
  *out = plain;
  return true;
}
