// The stored-password format and its codecs, checked against independent
// references: the FIPS-197 examples for AES-128, RFC 4648 for Base64, and
// stored forms made with the openssl command line from the built-in key.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/crypto/AES.h"
#include "core/crypto/Base64Codec.h"
#include "core/crypto/PasswordCipher.h"
#include "settings/QVAppSettings.h"

namespace qvtest {
namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// Cipher and InvCipher work in place on the same block, so the second check starts from what the
// first left: the plaintext must turn into the published ciphertext and then back. New examples
// need lower-case digits, because toHex writes lower case and the texts are compared as they
// stand.
TEST(AesBlock, Fips197Examples) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  // FIPS-197 appendix C.1 and appendix B.
  for (const Case& c : {Case{"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
                             "69c4e0d86a7b0430d8cdb78070b4c55a"},
                        Case{"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
                             "3925841d02dc09fbdc118597196a0b32"}}) {
    SCOPED_TRACE(c.key);
    const QByteArray key = hex(c.key);
    AES aes(reinterpret_cast<const unsigned char*>(key.constData()));
    QByteArray block = hex(c.plain);
    aes.Cipher(reinterpret_cast<unsigned char*>(block.data()));
    EXPECT_EQ(block.toHex(), QByteArray(c.cipher));
    aes.InvCipher(reinterpret_cast<unsigned char*>(block.data()));
    EXPECT_EQ(block.toHex(), QByteArray(c.plain));
  }
}

// With a length of 0, Cipher finds the end of the text itself and enciphers whole blocks up to and
// including the terminating zero. 15 letters and the zero fill one block of 16; 16 letters push
// the zero into a second block; 31 letters and the zero fill exactly two.
TEST(AesBlock, LengthZeroCoversTheTextAndItsTerminator) {
  const QByteArray key = hex("000102030405060708090a0b0c0d0e0f");
  AES aes(reinterpret_cast<const unsigned char*>(key.constData()));
  struct Case {
    int textLength;
    int blocksChanged;
  };
  for (const Case& c : {Case{15, 1}, Case{16, 2}, Case{31, 2}}) {
    SCOPED_TRACE(c.textLength);
    char buffer[64] = {};
    // The buffer starts out zeroed, so the text is followed by the terminator that length 0
    // depends on.
    std::memset(buffer, 'a', size_t(c.textLength));
    char before[64];
    std::memcpy(before, buffer, sizeof buffer);
    aes.Cipher(buffer, 0);
    // All four blocks are compared, which catches a write past the last block due as well as a
    // block left in plain text.
    for (int block = 0; block < 4; ++block) {
      const bool changed = std::memcmp(buffer + 16 * block, before + 16 * block, 16) != 0;
      EXPECT_EQ(changed, block < c.blocksChanged) << "block " << block;
    }
    // The way back needs an explicit length: ciphertext may hold a zero byte anywhere, so its end
    // cannot be found by looking for one.
    aes.InvCipher(buffer, 16 * c.blocksChanged);
    EXPECT_EQ(std::memcmp(buffer, before, sizeof buffer), 0);
  }
}

// Made with: printf '%s' PASSWORD > f; truncate -s 32 f;
//   openssl enc -aes-128-ecb -K 5e3c0b7f28d6a4196f0e3d8c72b5a1e4 -nopad -in f | base64
struct Golden {
  const char* password;
  const char* stored;
};
// The text is padded with zeros to 32 bytes and its two blocks are enciphered apart. These
// passwords fit in the first block, so the second is all zeros and the forms agree from the 23rd
// character on. KeyComesFromTheSettings takes entry 0 as the form of "admin", so that one has to
// stay first.
const Golden kGolden[] = {
    {"admin", "V5dsi+hZt9uvnoiYZA8CPjY+9L9WRAG9tluqLIWabH8="},
    {"123456", "DAkXHbdRh4p3zimla3/jzzY+9L9WRAG9tluqLIWabH8="},
    {"x' OR 1=1", "oZDRj9rueIdDWUtYROUk/jY+9L9WRAG9tluqLIWabH8="},
};

// Fixed forms are checked in both directions, since a round trip alone would still pass if
// MEncrypt and MDecrypt changed the format together.
TEST(StoredPassword, MatchesFormsWrittenWithTheBuiltInKey) {
  for (const Golden& g : kGolden) {
    SCOPED_TRACE(g.password);
    EXPECT_EQ(MEncrypt(QString::fromLatin1(g.password)), QString::fromLatin1(g.stored));
    EXPECT_EQ(MDecrypt(QString::fromLatin1(g.stored)), QString::fromLatin1(g.password));
  }
}

TEST(StoredPassword, LengthsAndRoundTrips) {
  struct Case {
    QString text;
    bool stored;  // has a stored form
  };
  // 32 characters, U+00C0 to U+00DF: one byte each in Latin-1, two in UTF-8. They fit into 32
  // bytes only because the text is stored as Latin-1; UTF-8 would need 64.
  const QString latin1All = [] {
    QString s;
    for (int c = 1; c <= 32; ++c) s += QChar(0xc0 + c - 1);  // "À" .. "ß"
    return s;
  }();
  const std::vector<Case> cases = {
      {QStringLiteral("a"), true},
      {QString(32, 'z'), true},
      {latin1All, true},
      {QString::fromUtf8("p\xC3\xA4ss w\xC3\xB6rd!%1'\""), true},
      {QString(), false},
      {QString(33, 'z'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QString stored = MEncrypt(c.text);
    // Empty text and text over 32 characters both give an empty form, so the result of MEncrypt
    // does not tell the two apart; MEncryptChecked does.
    if (!c.stored) {
      EXPECT_TRUE(stored.isEmpty());
      continue;
    }
    // The size does not depend on the password: 32 bytes make 11 Base64 groups, or 44 characters,
    // and the last group holds only two bytes, hence the single "=" at the end.
    EXPECT_EQ(stored.size(), 44);
    EXPECT_TRUE(stored.endsWith('='));
    EXPECT_EQ(MDecrypt(stored), c.text);
    EXPECT_EQ(MEncrypt(c.text), stored);  // equal texts, equal forms
  }
  // Outside Latin-1: a question mark comes back.
  EXPECT_EQ(MDecrypt(MEncrypt(QString::fromUtf8("a\xE2\x82\xAC"))), QStringLiteral("a?"));
  // Two blocks enciphered apart: a shared first block gives the same first
  // 21 characters.
  const QString a = MEncrypt(QStringLiteral("0123456789abcdefXYZ"));
  const QString b = MEncrypt(QStringLiteral("0123456789abcdef-other"));
  // 21 characters carry 126 of the first block's 128 bits. The 22nd mixes the remaining two with
  // four bits of the second block, so it may already differ.
  EXPECT_EQ(a.left(21), b.left(21));
  EXPECT_NE(a, b);
  // The text is taken up to its first zero character.
  EXPECT_EQ(MEncrypt(QString::fromLatin1("admin\0tail", 10)), MEncrypt(QStringLiteral("admin")));
  // The explicit length of 10 keeps the zero and "tail" inside the QString; without it the literal
  // would end at "admin" and the check would prove nothing.
  EXPECT_EQ(MDecrypt(MEncrypt(QString::fromLatin1("admin\0tail", 10))), QStringLiteral("admin"));
  EXPECT_TRUE(MEncrypt(QString::fromLatin1("\0admin", 6)).isEmpty()) << "nothing before the zero";
  // Forms outside the accepted lengths give nothing.
  EXPECT_TRUE(MDecrypt(QString(65, 'A')).isEmpty());
  EXPECT_TRUE(MDecrypt(QString()).isEmpty());
}

// MEncrypt would lose something of each of these texts: one is too long, one has a character that
// becomes a question mark, one is cut at its zero. MEncryptChecked returns false instead and
// leaves the caller's string as it was.
TEST(StoredPassword, CheckedFormRefusesWhatItCannotHold) {
  QString form = QStringLiteral("untouched");
  for (const QString& text : {QString(33, 'x'), QString::fromUtf8("\xE2\x82\xAC"), QString::fromLatin1("ab\0cd", 5)}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(MEncryptChecked(text, &form));
    EXPECT_EQ(form, QStringLiteral("untouched"));
  }
  // Empty text is a success with an empty form. The string still held "untouched" before this
  // call, so the call itself must have cleared it.
  ASSERT_TRUE(MEncryptChecked(QString(), &form));
  EXPECT_TRUE(form.isEmpty());
  ASSERT_TRUE(MEncryptChecked(QString(32, 'x'), &form));
  EXPECT_EQ(MDecrypt(form), QString(32, 'x'));
}

TEST(StoredPassword, KeyComesFromTheSettings) {
  QVAppSettings& settings = *QVAppSettings::instance();
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  // Asks for the key again at each call, so a value just written to the store shows in the next
  // check.
  auto keyHex = [] {
    const auto key = passwordCipherKeyFromSettings();
    return QByteArray(reinterpret_cast<const char*>(key.data()), int(key.size())).toHex();
  };
  EXPECT_EQ(keyHex(), QByteArray("5e3c0b7f28d6a4196f0e3d8c72b5a1e4"));

  // The setting may use upper-case digits; the expected text is lower case only because toHex
  // writes it that way.
  store->setValue(settings.passwordCipherKey.key(), QStringLiteral("00112233445566778899AABBCCDDEEFF"));
  EXPECT_EQ(keyHex(), QByteArray("00112233445566778899aabbccddeeff"));
  const auto other = passwordCipherKeyFromSettings();
  AES otherCipher(other.data());
  const QString form = MEncryptWith(otherCipher, QStringLiteral("admin"));
  EXPECT_NE(form, QString::fromLatin1(kGolden[0].stored));
  EXPECT_EQ(MDecryptWith(otherCipher, form), QStringLiteral("admin"));

  // Not a key: the built-in one is used.
  for (const char* bad : {"xyz", "00112233445566778899aabbccddeeff00", "0011223344556677889gaabbccddeeff"}) {
    // The bad values are, in turn, no hex at all, 34 digits instead of 32, and 32 characters with
    // a "g" among them.
    SCOPED_TRACE(bad);
    store->setValue(settings.passwordCipherKey.key(), QString::fromLatin1(bad));
    EXPECT_EQ(keyHex(), QByteArray("5e3c0b7f28d6a4196f0e3d8c72b5a1e4"));
  }
  // The store is shared, so a value left here could change the key for tests that run later. The
  // checks above are all EXPECTs, which do not end the test, so a failed one still gets here.
  store->remove(settings.passwordCipherKey.key());
}

// RFC 4648 section 10.
const std::vector<std::pair<std::string, std::string>> kRfc4648 = {
    {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"}};

TEST(Base64Codecs, EncodeRfc4648Vectors) {
  for (const auto& [plain, encoded] : kRfc4648) {
    SCOPED_TRACE(plain);
    char out[16];
    // The filler shows that the encoder writes its own terminator, for empty input too: without
    // one, the string read from the buffer would run on into the X's.
    std::memset(out, 'X', sizeof out);
    base64_bits_to_64(out, reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size()));
    EXPECT_EQ(std::string(out), encoded);
    EXPECT_EQ(Base64::Encode(reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size())), encoded);
  }
}

TEST(Base64Codecs, DecodeRfc4648VectorsBothWays) {
  for (const auto& [plain, encoded] : kRfc4648) {
    if (encoded.empty()) continue;
    SCOPED_TRACE(encoded);
    char out[16] = {};
    EXPECT_EQ(base64_64_to_bits(out, encoded.c_str(), int(sizeof out)), int(plain.size()));
    EXPECT_EQ(std::string(out, plain.size()), plain);
    EXPECT_EQ(Base64::Decode(encoded.c_str(), int(encoded.size())), plain);
  }
}

// A result of -1 does not mean that nothing was written: groups decoded before the bad one stay in
// the output, as "foo" does for "Zm9vZ!9v". A carriage return ends the text without an error, so
// one at the very start gives 0.
TEST(Base64Codecs, PlainDecoderRules) {
  struct Case {
    const char* label;
    const char* text;
    int result;
    const char* bytes;  // the bytes written, when result >= 0 or partly
  };
  const Case cases[] = {
      {"leading plus and blank skipped", "+ Zm9vYmFy", 6, "foobar"},
      {"carriage return first", "\rZm9v", 0, ""},
      {"stops after a group ending in =", "Zm8=Zm9v", 2, "fo"},
      {"stops at carriage return", "Zm9v\rZm9v", 3, "foo"},
      {"bad character in a group", "Zm9vZ!9v", -1, "foo"},
      {"bad first character", "*m9v", -1, ""},
      {"incomplete group", "Zm9vZm", -1, "foo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    char out[32] = {};
    EXPECT_EQ(base64_64_to_bits(out, c.text, int(sizeof out)), c.result);
    EXPECT_EQ(std::string(out), std::string(c.bytes));
  }
  // The output bound is kept: a text longer than the room gives -1.
  char small[4] = {};
  // The first group's three bytes fit into the four; the second group would need six, so decoding
  // fails there with "foo" already written.
  EXPECT_EQ(base64_64_to_bits(small, "Zm9vYmFy", int(sizeof small)), -1);
  EXPECT_EQ(std::string(small, 3), "foo");
}

TEST(Base64Codecs, ClassDecoderRules) {
  // Unlike base64_64_to_bits, which stops at a carriage return, the class decoder skips line
  // breaks and blanks, even inside a group.
  const std::string wrapped = "Zm9v\r\nYm Fy";
  EXPECT_EQ(Base64::Decode(wrapped.c_str(), int(wrapped.size())), "foobar");
  EXPECT_EQ(Base64::Decode("Z=m9v", 5), "");          // "=" right after a group's first character
  // The three characters "YmF" carry 18 bits, enough for the two whole bytes "ba".
  EXPECT_EQ(Base64::Decode("Zm9vYmF", 7), "foob" "a");  // an incomplete group adds what it completes
  EXPECT_EQ(Base64::Decode("Zm9vYmFy", 4), "foo");     // the length bounds the reading
  // The length of 7 reaches past the zero, so it is the zero that ends the decoding here.
  EXPECT_EQ(Base64::Decode("Zm9v\0Ym", 7), "foo");
}

}  // namespace
}  // namespace qvtest
