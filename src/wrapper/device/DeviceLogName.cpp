/*
 * Hashes the address through OpenSSL and spells the start of the digest in hexadecimal; a failed
 * digest gives an empty name.
 */
#include "wrapper/device/DeviceLogName.h"

#include <openssl/evp.h>

namespace qvwrapper {

namespace {

constexpr size_t kLogNameChars = 16;

}  // namespace

std::string MakeDeviceLogName(const std::string& address) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestBytes = 0;
  if (EVP_Digest(address.data(), address.size(), digest, &digestBytes, EVP_md5(), nullptr) != 1) return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string name;
  // Two characters per byte: 8 of MD5's 16 bytes make the name.
  for (unsigned int i = 0; i < digestBytes && name.size() < kLogNameChars; ++i) {
    name += kHex[digest[i] >> 4];
    name += kHex[digest[i] & 0x0F];
  }
  return name;
}

}  // namespace qvwrapper
