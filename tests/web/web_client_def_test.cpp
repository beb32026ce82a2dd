// The client editions and language codes: the fixed points the device web
// pages rely on and the exact, case-sensitive lookup.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "support/qt/QtLogCapture.h"
#include "web/host/QVWebClientDef.h"

namespace {

TEST(WebClientDef, EditionListKeepsItsFixedPoints) {
  const QVWebClientDef* defs = QVWebClientDef::instance();
  ASSERT_NE(defs, nullptr);
  EXPECT_EQ(defs, QVWebClientDef::instance());
  const QStringList& names = defs->clientTypes();
  // Fatal on a mismatch, because the checks below index up to 225.
  ASSERT_EQ(names.size(), 256);
  EXPECT_EQ(names[23], "NORMAL");
  EXPECT_EQ(names[4], "QUORVANE");
  // The one duplicate: positions 99 and 134 share a name, so the set built at the end holds 256 -
  // 1 = 255 names.
  EXPECT_EQ(names[99], names[134]);
  EXPECT_TRUE(names[225].endsWith(' '));
  // Upper case letters, digits, "_" and "-" (and the one trailing space);
  // one name twice, every other once.
  const QRegularExpression allowed(QStringLiteral("^[A-Z0-9_-]+ ?$"));
  for (const QString& name : names) EXPECT_TRUE(allowed.match(name).hasMatch()) << name.toStdString();
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 255);
}

// A name that matches no entry exactly falls back to 23, the index of NORMAL, so the index alone
// cannot tell a match from the fallback. The debug line can: "NORMAL" gives 23 with one line
// logged, "NORMAL " gives 23 with none. For the name listed twice the lower index wins, 99 and not
// 134.
TEST(WebClientDef, LookupTable) {
  const QVWebClientDef* defs = QVWebClientDef::instance();
  const QString twice = defs->clientTypes()[99];
  const QString trailing = defs->clientTypes()[225];
  struct Case {
    QString vendor;
    int index;
    bool logged;
  };
  const Case cases[] = {
      {QStringLiteral("NORMAL"), 23, true},
      {QString(), 23, false},
      {QStringLiteral("quorvane"), 23, false},  // the client's default company name: case counts
      {QStringLiteral("QUORVANE"), 4, true},
      {QStringLiteral("NORMAL "), 23, false},
      {QStringLiteral(" QUORVANE"), 23, false},
      {twice, 99, true},
      {trailing, 225, true},
      {trailing.trimmed(), 23, false},
      {QStringLiteral("EDITION_000"), 0, true},
      {QStringLiteral("EDITION_255"), 255, true},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count covers this lookup alone.
    qvtest::QtLogCapture log;
    EXPECT_EQ(defs->getClientType(c.vendor), c.index) << c.vendor.toStdString();
    EXPECT_EQ(log.count(QtDebugMsg, QStringLiteral("getClientType")), c.logged ? 1 : 0) << c.vendor.toStdString();
  }
}

TEST(WebClientDef, LanguageCodesInTheirOrder) {
  const QStringList& codes = QVWebClientDef::instance()->languageCodes();
  // List equality compares position by position, so swapping two codes fails even though the set
  // is unchanged. Counting from 0, CHS is 0, ENU is 4 and UKA, the last of the 33, is 32.
  const QStringList expected = QStringLiteral(
                                   "CHS CHT CSY DAN ENU FIN FRA DEU ELL HEB HUN ITA JPN PLK PTG RUS ESN THA SLV ROM "
                                   "BRG ARA HIN VIE HOL TUR POS SVE KOR IND PTB FLM UKA")
                                   .split(' ');
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(codes.size(), QVWebClientDef::kLanguageCount);
  EXPECT_FALSE(codes.contains(QStringLiteral("SLK")));
}

}  // namespace
