/*
 * Runs AES-128 over a buffer one 16-byte block at a time. The constructor keys two OpenSSL
 * contexts, one per direction, and later calls only copy from them. The overloads with a length
 * walk the buffer and pass each block to the single-block overload, which hands it to oneBlock.
 * Blocks do not affect one another, so equal input blocks give equal output blocks.
 */
#include "core/crypto/AES.h"

#include <openssl/evp.h>

#include <cstring>

struct AES::Contexts {
  EVP_CIPHER_CTX* encrypt = EVP_CIPHER_CTX_new();
  EVP_CIPHER_CTX* decrypt = EVP_CIPHER_CTX_new();
  ~Contexts() {
    EVP_CIPHER_CTX_free(encrypt);
    EVP_CIPHER_CTX_free(decrypt);
  }
};

namespace {

// One block through a keyed ECB context without padding. Each call works on
// its own copy of the keyed context, so one AES object serves all threads at
// once without a lock.
void oneBlock(EVP_CIPHER_CTX* keyed, unsigned char* block) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return;
  int outLength = 0;
  // Larger than one block because OpenSSL may ask for up to a block of room beyond the input
  // length.
  unsigned char out[32];
  // The direction comes with the copied context, so this one call both enciphers and deciphers.
  if (EVP_CIPHER_CTX_copy(ctx, keyed) == 1 && EVP_CipherUpdate(ctx, out, &outLength, block, 16) == 1 &&
      outLength == 16) {
    std::memcpy(block, out, 16);
  }
  EVP_CIPHER_CTX_free(ctx);
}

}  // namespace

AES::AES(const unsigned char* key) : m_ctx(std::make_unique<Contexts>()) {
  std::memcpy(m_key.data(), key, m_key.size());
  EVP_EncryptInit_ex(m_ctx->encrypt, EVP_aes_128_ecb(), nullptr, key, nullptr);
  EVP_CIPHER_CTX_set_padding(m_ctx->encrypt, 0);
  EVP_DecryptInit_ex(m_ctx->decrypt, EVP_aes_128_ecb(), nullptr, key, nullptr);
  // With padding on, deciphering would hold back the last block for a final call, and a single
  // block would yield 0 bytes here.
  EVP_CIPHER_CTX_set_padding(m_ctx->decrypt, 0);
}

// Defined here because unique_ptr needs the complete Contexts type to delete it.
AES::~AES() = default;

unsigned char* AES::Cipher(unsigned char* block) const {
  oneBlock(m_ctx->encrypt, block);
  return block;
}

unsigned char* AES::InvCipher(unsigned char* block) const {
  oneBlock(m_ctx->decrypt, block);
  return block;
}

void* AES::Cipher(void* data, int length) const {
  auto* bytes = static_cast<unsigned char*>(data);
  // A 16-character text counts as 17 bytes, so two blocks are enciphered and the buffer must hold
  // 32.
  if (length == 0) length = static_cast<int>(std::strlen(static_cast<const char*>(data))) + 1;
  for (int offset = 0; offset < length; offset += 16) Cipher(bytes + offset);
  return data;
}

void* AES::InvCipher(void* data, int length) const {
  auto* bytes = static_cast<unsigned char*>(data);
  for (int offset = 0; offset < length; offset += 16) InvCipher(bytes + offset);
  return data;
}
