// Values sealed under a passphrase the operator types, for files that leave
// the program (the exported device list): the key is PBKDF2-HMAC-SHA256 of
// the passphrase's UTF-8 with a random salt per file; each value is sealed
// with AES-256-GCM under a fresh 12-byte nonce, bound to a context text (which
// value of which record it is), and written as Base64 of nonce, cipher text
// and 16-byte tag. Opening checks the tag: a wrong passphrase, a changed byte
// or a value moved to another place opens nothing. OpenSSL 3.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>

class PassphraseSeal {
 public:
  static constexpr int kSaltBytes = 16;
  static constexpr int kDefaultIterations = 600000;

  // A fresh random salt; empty when the system's random source fails.
  static QByteArray newSalt();

  // The key of the passphrase; null when the derivation fails, the salt is
  // shorter than kSaltBytes or the rounds are below 1.
  static std::unique_ptr<PassphraseSeal> derive(const QString& passphrase, const QByteArray& salt, int iterations);

  ~PassphraseSeal();
  PassphraseSeal(const PassphraseSeal&) = delete;
  PassphraseSeal& operator=(const PassphraseSeal&) = delete;

  // The sealed text of plain (any length, may be empty) in its context;
  // empty when the cipher fails.
  QString seal(const QByteArray& plain, const QByteArray& context) const;
  // Opens a sealed text of the same context; false (out untouched) when it
  // is malformed or was not sealed with this key in this context.
  bool open(const QString& sealed, const QByteArray& context, QByteArray* out) const;

 private:
  PassphraseSeal() = default;
  std::array<unsigned char, 32> m_key{};
};
