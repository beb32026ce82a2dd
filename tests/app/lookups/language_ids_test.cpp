// Every text id the code asks for (LoadStringFromID, and the core's coreText
// that it serves) has a non-empty text in the generated English file, with
// the placeholders its call fills in; so has the title of every page row the
// subsystems register.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "app/lookups/CXmlLanguage.h"
#include "app/QVAppStartup.h"
#include "app/lookups/SourceScan.h"
#include "core/services/QVPageRegistry.h"
#include "support/BuildPaths.h"

namespace {

TEST(LanguageIds, EveryIdTheCodeUsesHasItsText) {
  const QStringList files =
      qvtest::sourceFiles({QString::fromStdString(qvtest::BuildFile("QV_SOURCE_DIR", "/src")),
                           QString::fromStdString(qvtest::BuildFile("QV_SOURCE_DIR", "/tests/widgets/gallery"))});
  // With no files there would be nothing unresolved, and the check of unresolved ids would pass
  // without having read any code.
  ASSERT_FALSE(files.isEmpty());
  // The lookup's own implementation forwards its argument; the page
  // registry forwards its rows' title ids (checked below).
  const qvtest::TextIdScan scan =
      qvtest::scanTextIds(files, {QStringLiteral("CXmlLanguage.cpp"), QStringLiteral("CXmlLanguage.h"),
                                  QStringLiteral("QVTextSource.cpp"), QStringLiteral("QVTextSource.h"),
                                  QStringLiteral("QVAppLookups.cpp"), QStringLiteral("QVPageRegistry.cpp")});
  // A call whose id stays unknown would escape the text check below, so one such call fails the
  // test, and the message lists them one per line.
  EXPECT_TRUE(scan.unresolved.isEmpty()) << "ids the test cannot read; use a literal or a named constant:\n"
                                         << scan.unresolved.join(QLatin1Char('\n')).toStdString();
  // This is a floor, not a count to keep up to date: it stops the loop below from passing because
  // it had next to nothing to check.
  EXPECT_GE(scan.uses.size(), 50) << "the scan found the calls";

  CXmlLanguage english;
  english.ReadXml(QString::fromStdString(qvtest::BuildFile("QV_LANGUAGE_DIR", "/ENU.xml")));
  for (const qvtest::TextIdUse& use : scan.uses) {
    // An id outside the table also gives an empty string, so a missing row and a blank one fail
    // the same expectation.
    const QString text = english.LoadStringFromID(use.id);
    EXPECT_FALSE(text.trimmed().isEmpty()) << use.where.toStdString() << ": id " << use.id
                                           << " has no text in res/language/strings.tsv";
    // The pattern keeps its first percent sign and replaces the marker after it, so n = 2 looks
    // for "%2". A use with two chained calls therefore needs both %1 and %2 in its text.
    for (int n = 1; n <= use.argCalls; ++n)
      EXPECT_TRUE(text.contains(QStringLiteral("%%1").arg(n)))
          << use.where.toStdString() << ": id " << use.id << " is filled in " << use.argCalls
          << " time(s) but its text \"" << text.toStdString() << "\" lacks %" << n;
  }

  QVPageRegistry pages;
  registerEveryPage(pages);
  int titled = 0;
  for (int id = 0; id < kPageCount; ++id) {
    const QVPageRow row = pages.row(id);
    // A title id of 0 marks a row without a title here; it is neither looked up nor counted
    // towards the floor below.
    if (row.titleId == 0) continue;
    ++titled;
    EXPECT_FALSE(english.LoadStringFromID(row.titleId).trimmed().isEmpty())
        << "page " << id << " (" << row.objectName.toStdString() << "): title id " << row.titleId
        << " has no text in res/language/strings.tsv";
  }
  EXPECT_GE(titled, 13) << "the subsystems registered their page rows";
}

TEST(LanguageIds, TheScanReadsEachFormOfId) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("sample.cpp")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // In the sample, pick returns 20 or 0, and its result is used only where it is not 0, so that
  // call yields 20 alone. kQualified is declared after its use, so constants must be found
  // wherever they stand in the file.
  file.write(
      "constexpr int kNamed = 12;\n"
      "int pick(int c) {\n  switch (c) {\n    case 1: return 20;\n    default: return 0;\n  }\n}\n"
      "void f(int x) {\n"
      "  coreText(3);\n"
      "  LoadStringFromID(kNamed).arg(1).arg(2);\n"
      "  const int id = pick(x);\n"
      "  show(id ? coreText(id) : QString());\n"
      "  LoadStringFromID(x + 1);\n"
      "  // LoadStringFromID(99) in a comment\n"
      "  coreText(Texts::kQualified);\n"
      "}\n"
      "namespace Texts { constexpr int kQualified = 40; }\n");
  // Closing writes out the buffered text before the scanner opens the file by its name.
  file.close();
  const qvtest::TextIdScan scan = qvtest::scanTextIds({file.fileName()}, {});
  QList<int> ids;
  for (const auto& use : scan.uses) ids.append(use.id);
  // Sorting makes the comparison independent of the order in which the scan reports its uses.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (QList<int>{3, 12, 20, 40})) << "0 guarded by the condition is no id";
  for (const auto& use : scan.uses)
    if (use.id == 12) { EXPECT_EQ(use.argCalls, 2); }
  ASSERT_EQ(scan.unresolved.size(), 1);
  // Only the end is compared, because the temporary folder's path in front differs on each run;
  // the call is on the sample's thirteenth line.
  EXPECT_TRUE(scan.unresolved.first().endsWith(QStringLiteral(":13: x + 1")));
}

}  // namespace
