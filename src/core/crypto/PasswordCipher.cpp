/*
 * Turns device passwords into their stored text and back. MEncrypt and MDecrypt pass the
 * process-wide cipher to the With functions, which do the conversion; MEncryptChecked stands in
 * front of MEncrypt and turns away texts that would not come back unchanged. The cipher is built
 * once, so a key setting changed later has no effect until the program restarts.
 */
#include "core/crypto/PasswordCipher.h"

#include <QByteArray>
#include <cstring>
#include <mutex>

#include "core/CoreLog.h"
#include "core/crypto/AES.h"
#include "core/crypto/Base64Codec.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"

namespace {

std::array<uint8_t, 16> parseKey(const QString& hex, bool* ok) {
  std::array<uint8_t, 16> key{};
  // fromHex skips characters that are not hex digits, so the sizes alone prove little: 31 digits
  // and one "g" still give 16 bytes. Comparing the re-encoded bytes with the input catches this.
  // On failure the key stays all zero, and callers must look at *ok.
  const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
  *ok = hex.size() == 32 && bytes.size() == 16 && bytes.toHex() == hex.toLatin1().toLower();
  if (*ok) std::memcpy(key.data(), bytes.constData(), key.size());
  return key;
}

// Latin-1 bytes of a text, cut at its first zero byte.
QByteArray latin1UpToZero(const QString& text) {
  QByteArray bytes = text.toLatin1();
  const int zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  return bytes;
}

}  // namespace

std::array<uint8_t, 16> passwordCipherKeyFromSettings() {
  bool ok = false;
  const std::array<uint8_t, 16> builtIn = parseKey(QString::fromLatin1(kDefaultPasswordCipherKey), &ok);
  // Without a settings file (tools, an early call) there is no setting.
  const QString* ini = GlobalArg::settingConfigPath();
  QVAppSettings* settings = ini && !ini->isEmpty() ? QVAppSettings::instance() : nullptr;
  if (!settings) return builtIn;
  // Overwrites the ok of the built-in key, so the test below is about the setting alone.
  const std::array<uint8_t, 16> key = parseKey(settings->passwordCipherKey.value().trimmed(), &ok);
  if (ok) return key;
  qCWarning(lcCipher) << "setting" << settings->passwordCipherKey.key()
                      << "is not 32 hex digits; the built-in key is used";
  return builtIn;
}

const AES& passwordCipher() {
  // Initialised once even when several threads arrive together. The temporary key array lives
  // until the constructor has copied it.
  static const AES cipher(passwordCipherKeyFromSettings().data());
  return cipher;
}

void* aes_endec(void* buffer, unsigned long length) {
  return passwordCipher().Cipher(buffer, static_cast<int>(length));
}

void* aes_dec(void* buffer, unsigned long length) {
  return passwordCipher().InvCipher(buffer, static_cast<int>(length));
}

QString MEncryptWith(const AES& cipher, const QString& text) {
  const QByteArray bytes = latin1UpToZero(text);
  // The size limit also keeps the copy below inside the buffer.
  if (bytes.isEmpty() || bytes.size() > kStoredPasswordMaxBytes) return QString();
  // The zero fill marks where a shorter text ends; MDecryptWith cuts there.
  unsigned char buffer[kStoredPasswordMaxBytes] = {};
  std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
  cipher.Cipher(buffer, kStoredPasswordMaxBytes);
  // 4 * (34 / 3) + 1 = 45: 44 characters and the closing zero.
  char out[4 * ((kStoredPasswordMaxBytes + 2) / 3) + 1];
  base64_bits_to_64(out, buffer, kStoredPasswordMaxBytes);
  return QString::fromLatin1(out);
}

QString MDecryptWith(const AES& cipher, const QString& storedForm) {
  const QByteArray bytes = latin1UpToZero(storedForm);
  // 64 characters decode to at most 48 bytes, which fit the buffer below.
  if (bytes.isEmpty() || bytes.size() > 64) return QString();
  // Decoded in place of whatever the text holds; a bad character leaves the
  // bytes decoded so far (the rest stays zero) and the result is then
  // meaningless text, as with any wrong stored form.
  char buffer[64] = {};
  base64_64_to_bits(buffer, bytes.constData(), static_cast<int>(sizeof buffer));
  cipher.InvCipher(buffer, kStoredPasswordMaxBytes);
  // A text of the full 32 bytes has no zero after it, so the search is bounded.
  return QString::fromLatin1(buffer, static_cast<int>(strnlen(buffer, kStoredPasswordMaxBytes)));
}

QString MEncrypt(const QString& text) { return MEncryptWith(passwordCipher(), text); }

QString MDecrypt(const QString& storedForm) { return MDecryptWith(passwordCipher(), storedForm); }

bool MEncryptChecked(const QString& text, QString* storedForm) {
  // Handled first because MEncrypt also answers an empty text with a null string, the same as for
  // one it cannot hold.
  if (text.isEmpty()) {
    *storedForm = QString();
    return true;
  }
  for (const QChar c : text) {
    // A zero would cut the text short and a character above 0xff would turn into "?", so neither
    // would survive the round trip.
    if (c.unicode() == 0 || c.unicode() > 0xff) return false;
  }
  // After the loop each character is known to be one Latin-1 byte, so size() counts bytes.
  if (text.size() > kStoredPasswordMaxBytes) return false;
  *storedForm = MEncrypt(text);
  return true;
}
