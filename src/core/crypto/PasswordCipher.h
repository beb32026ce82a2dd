// The stored-password format of device credentials (and of device lists
// exported to files): the text's Latin-1 bytes in a zero-filled 32-byte
// buffer, enciphered as two independent AES-128 blocks, written as 44
// characters of Base64 ending in "=". It is reversible on purpose: the
// program needs the password again to log in to the device. Operator
// passwords are never stored this way (see PasswordHash.h).
//
// The key is the setting "security/passwordCipherKey" (32 hex digits), read
// once on first use; its default is the built-in key, so files written with
// it stay readable.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class AES;

// The process-wide cipher, keyed on first use.
const AES& passwordCipher();

// The key the settings give (the built-in key when the setting is missing or
// is not 32 hex digits, with a warning in the latter case).
std::array<uint8_t, 16> passwordCipherKeyFromSettings();

// Encipher / decipher in place with the process-wide cipher, in whole
// 16-byte blocks for offsets below length (aes_endec: 0 = text length + 1).
void* aes_endec(void* buffer, unsigned long length);
void* aes_dec(void* buffer, unsigned long length);

// Longest text the format holds, in Latin-1 bytes.
inline constexpr int kStoredPasswordMaxBytes = 32;

// The stored form of a text; empty (null) for an empty text or one the
// format cannot hold (over 32 bytes; characters outside Latin-1 become "?").
QString MEncrypt(const QString& text);
// The text of a stored form; empty for an empty form or one over 64
// characters.
QString MDecrypt(const QString& storedForm);

// As MEncrypt, but refuses (returns false, *storedForm untouched) a text the
// format cannot hold exactly: over 32 bytes, characters outside Latin-1, or a
// zero character. An empty text is held as an empty form.
bool MEncryptChecked(const QString& text, QString* storedForm);

// The same with a given cipher (tests, other keys).
QString MEncryptWith(const AES& cipher, const QString& text);
QString MDecryptWith(const AES& cipher, const QString& storedForm);
