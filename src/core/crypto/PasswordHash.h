// Salted password hashes for operator passwords and security answers:
// PBKDF2-HMAC-SHA256 (OpenSSL) with a random 16-byte salt, kept as one text
//   "$pbkdf2-sha256$<iterations>$<salt, Base64>$<32-byte hash, Base64>"
// and checked in constant time. The text carries its own iteration count, so
// hashes made with another count stay checkable.
#pragma once

#include <QString>

namespace qvPasswordHash {

inline constexpr int kDefaultIterations = 600000;

// A new hash of the password (a fresh salt each time); empty when the
// system's random source fails.
QString make(const QString& password, int iterations = kDefaultIterations);

// True when password is the one the hash was made from. A text that is not
// a well-formed hash never matches.
bool verify(const QString& password, const QString& hash);

// True for a text of the hash form above.
bool isHash(const QString& text);

// Equality of two texts whose time does not depend on where they differ.
bool constantTimeEquals(const QString& a, const QString& b);

// Spends the time of one verification, for a name that has no account, so
// that a login answers no faster for an unknown name.
void burnVerificationTime();

}  // namespace qvPasswordHash
