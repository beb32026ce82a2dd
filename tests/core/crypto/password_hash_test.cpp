// Salted PBKDF2 password hashes: only the password matches, every hash has a
// salt of its own, and anything that is not a well-formed hash never does.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/CoreTestSupport.h"
#include "core/crypto/PasswordHash.h"

namespace {

TEST(PasswordHash, OnlyThePasswordMatches) {
  const QString hash = qvPasswordHash::make(QStringLiteral("s3cret"), qvtest::kTestHashIterations);
  ASSERT_TRUE(qvPasswordHash::isHash(hash));
  EXPECT_TRUE(qvPasswordHash::verify(QStringLiteral("s3cret"), hash));
  for (const QString& wrong : {QString(), QStringLiteral("s3cre"), QStringLiteral("s3cret "), QStringLiteral("S3cret")}) {
    SCOPED_TRACE(wrong.toStdString());
    EXPECT_FALSE(qvPasswordHash::verify(wrong, hash));
  }
  // A fresh salt each time: equal passwords, different hashes, both valid.
  const QString again = qvPasswordHash::make(QStringLiteral("s3cret"), qvtest::kTestHashIterations);
  EXPECT_NE(again, hash);
  EXPECT_TRUE(qvPasswordHash::verify(QStringLiteral("s3cret"), again));
  // Not the password in any readable form.
  EXPECT_FALSE(hash.contains(QStringLiteral("s3cret")));
}

TEST(PasswordHash, DefaultFormCarriesItsIterations) {
  const QString hash = qvPasswordHash::make(QString::fromUtf8("p\xC3\xA4ss"));
  const QStringList parts = hash.split('$');
  ASSERT_EQ(parts.size(), 5);
  EXPECT_EQ(parts[1], QStringLiteral("pbkdf2-sha256"));
  EXPECT_EQ(parts[2].toInt(), qvPasswordHash::kDefaultIterations);
  EXPECT_TRUE(qvPasswordHash::verify(QString::fromUtf8("p\xC3\xA4ss"), hash));
}

TEST(PasswordHash, MalformedHashesNeverMatch) {
  const QString good = qvPasswordHash::make(QStringLiteral("pw"), qvtest::kTestHashIterations);
  const QStringList parts = good.split('$');
  const QStringList bad = {
      QString(),
      QStringLiteral("pw"),
      QStringLiteral("V5dsi+hZt9uvnoiYZA8CPjY+9L9WRAG9tluqLIWabH8="),  // a stored device form
      QStringLiteral("$pbkdf2-sha1$1000$%1$%2").arg(parts[3], parts[4]),
      QStringLiteral("$pbkdf2-sha256$0$%1$%2").arg(parts[3], parts[4]),
      QStringLiteral("$pbkdf2-sha256$-5$%1$%2").arg(parts[3], parts[4]),
      QStringLiteral("$pbkdf2-sha256$99999999999$%1$%2").arg(parts[3], parts[4]),
      QStringLiteral("$pbkdf2-sha256$1000$%1$%2").arg(parts[3].left(8), parts[4]),
      QStringLiteral("$pbkdf2-sha256$1000$%1$%2").arg(parts[3], parts[4].left(20)),
      QStringLiteral("$pbkdf2-sha256$1000$%1$%2$").arg(parts[3], parts[4]),
      QStringLiteral("$pbkdf2-sha256$1000$!!!$%1").arg(parts[4]),
  };
  for (const QString& text : bad) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(qvPasswordHash::isHash(text));
    EXPECT_FALSE(qvPasswordHash::verify(QStringLiteral("pw"), text));
  }
}

TEST(PasswordHash, ConstantTimeEquality) {
  EXPECT_TRUE(qvPasswordHash::constantTimeEquals(QStringLiteral("abc"), QStringLiteral("abc")));
  EXPECT_TRUE(qvPasswordHash::constantTimeEquals(QString(), QString()));
  EXPECT_FALSE(qvPasswordHash::constantTimeEquals(QStringLiteral("abc"), QStringLiteral("abd")));
  EXPECT_FALSE(qvPasswordHash::constantTimeEquals(QStringLiteral("abc"), QStringLiteral("abcd")));
  EXPECT_FALSE(qvPasswordHash::constantTimeEquals(QStringLiteral("abc"), QString()));
}

}  // namespace
