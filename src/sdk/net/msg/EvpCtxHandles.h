// Owning handles for OpenSSL digest and cipher contexts.
#pragma once

#include <openssl/evp.h>

#include <memory>

namespace qvnet {

struct DigestCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace qvnet
