// Stored password forms come back from imported device lists: any text must
// decode without reading or writing outside its buffers, and both Base64
// decoders must stay within their input and output.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <QString>

#include "core/crypto/Base64Codec.h"
#include "core/crypto/PasswordCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  MDecrypt(QString::fromLatin1(text.c_str(), int(text.size())));

  std::vector<char> out(size / 4 * 3 + 3);
  base64_64_to_bits(out.data(), text.c_str(), int(out.size()));
  Base64::Decode(text.data(), int(text.size()));

  const QString round = MDecrypt(MEncrypt(QString::fromLatin1(text.c_str())));
  if (!text.empty() && std::strlen(text.c_str()) <= 32 && text[0] != '\0' &&
      round != QString::fromLatin1(text.c_str()))
    __builtin_trap();
  return 0;
}
