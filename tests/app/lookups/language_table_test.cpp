// The language string table: the file format's cases as a table, the
// process-wide table and the core's lookup of it, the generated language
// files against the text table, and the text table's reader refusing faults.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "LanguageFileWriter.h"
#include "StringTable.h"
#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/QVAppLookups.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "support/BuildPaths.h"

namespace {

// Gives the path of the written file, or an empty string if it could not be opened or written in
// full. Leaving the function closes the file, so its bytes are on disk before a caller reads it,
// and opening it for writing replaces earlier contents, which lets cases share a name.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& contents) {
  QFile file(dir.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) return QString();
  return file.fileName();
}

TEST(LanguageFile, FormatCases) {
  struct Case {
    const char* what;
    // Raw bytes, not a QString, because one case holds the single byte e9, which is only right
    // when read in the encoding its declaration names.
    QByteArray xml;
    // The expected texts by id: the position in this list is the id, so an empty text must keep
    // its place.
    QStringList texts;
  };
  // An empty element still takes a number: in the first case "Three" has id 2, not 1. In the case
  // with a child element the fourth string gives no text and the fifth is not reached, so three
  // texts remain.
  const Case cases[] = {
      {"three, the second empty",
       "<?xml version=\"1.0\"?><language><string>One</string><string/><string>Three</string></language>",
       {"One", "", "Three"}},
      {"nested ones numbered in document order",
       "<r><string>a</string><group><string>b</string><deeper><string>c</string></deeper></group>"
       "<string>d</string></r>",
       {"a", "b", "c", "d"}},
      {"only the exact name counts",
       "<r><String>x</String><strings>y</strings><string attr=\"1\">z</string><stringx/></r>",
       {"z"}},
      {"a namespace prefix is not part of the name",
       "<r xmlns:t=\"urn:t\"><t:string>p</t:string><string>q</string></r>",
       {"p", "q"}},
      {"a child element ends the reading",
       "<r><string>1</string><string>2</string><string>3</string><string>4<b>bold</b></string>"
       "<string>5</string></r>",
       {"1", "2", "3"}},
      {"a malformed file keeps what came before the fault",
       "<r><string>kept</string><string>also</string><string>broken</r>",
       {"kept", "also"}},
      {"placeholders, entities and line breaks survive",
       "<r><string>%1 of %2 &amp; &lt;more&gt;\nnext</string></r>",
       {"%1 of %2 & <more>\nnext"}},
      {"the encoding of the declaration",
       QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><string>caf\xe9</string></r>"),
       {QStringLiteral("caf\u00e9")}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    // A new table for each case, so that no texts of the case before can make this one pass.
    CXmlLanguage table;
    table.ReadXml(writeFile(dir, QStringLiteral("case.xml"), c.xml));
    EXPECT_EQ(table.count(), c.texts.size()) << c.what;
    for (int id = 0; id < c.texts.size(); ++id) EXPECT_EQ(table.LoadStringFromID(id), c.texts.at(id)) << c.what;
    // The first id past the end and a negative id both give an empty string, so callers may ask
    // for an id the file lacks.
    EXPECT_EQ(table.LoadStringFromID(c.texts.size()), QString()) << c.what;
    EXPECT_EQ(table.LoadStringFromID(-1), QString()) << c.what;
  }
  // A file that does not exist leaves the table empty, and lookups still answer with an empty
  // string.
  CXmlLanguage missing;
  missing.ReadXml(dir.filePath(QStringLiteral("none.xml")));
  EXPECT_EQ(missing.count(), 0);
  EXPECT_EQ(missing.LoadStringFromID(0), QString());
}

TEST(LanguageFile, ProcessWideTableAndTheCoreLookups) {
  QTemporaryDir dir;
  const QString first = writeFile(dir, QStringLiteral("a.xml"), "<r><string>Time</string><string>%1 left</string></r>");
  const QString second = writeFile(dir, QStringLiteral("b.xml"), "<r><string>Other</string></r>");
  // The table belongs to the whole process, so it is unloaded first in case an earlier test left
  // it filled.
  UnInitXmlLanguage();
  EXPECT_EQ(LoadStringFromID(0), QString()) << "no text before the table is loaded";
  InitXmlLanguage(first);
  InitXmlLanguage(second);  // the table is not replaced while the program runs
  EXPECT_EQ(LoadStringFromID(0), QStringLiteral("Time"));
  EXPECT_EQ(LoadStringFromID(1).arg(3), QStringLiteral("3 left"));
  EXPECT_EQ(LoadStringFromID(2), QString());

  // From here the core reaches the table and the skin paths through the installed functions. The
  // text arrives with %1 still in it, as filling it in is the caller's part.
  installTextAndSkinLookups();
  EXPECT_EQ(coreText(1), QStringLiteral("%1 left")) << "the core's texts come from the same table";
  EXPECT_EQ(pngResUrl(QStringLiteral("model/ch_online")), QStringLiteral(":/png/res/darkgreen/png/model/ch_online.png"));
  // This name already ends in ".png", so the suffix must be left off or it would appear twice.
  EXPECT_EQ(pngResUrl(QStringLiteral("app.png"), PngSuffix::Without), QStringLiteral(":/png/res/darkgreen/png/app.png"));
  // The installed lookups outlive this test unless they are cleared, and later tests in the same
  // process would then run with them.
  setTextLookup(nullptr);
  setPngLookup(nullptr);

  UnInitXmlLanguage();
  EXPECT_EQ(LoadStringFromID(0), QString());
}

TEST(GeneratedLanguageFiles, EveryRowAtItsPositionAndMarkedInThePseudoLanguage) {
  StringTable table;
  ASSERT_TRUE(table.read(QString::fromUtf8(qvtest::BuildPath("QV_STRING_TABLE"))))
      << table.errors().join('\n').toStdString();
  CXmlLanguage english, pseudo;
  english.ReadXml(QString::fromStdString(qvtest::BuildFile("QV_LANGUAGE_DIR", "/ENU.xml")));
  pseudo.ReadXml(QString::fromStdString(qvtest::BuildFile("QV_LANGUAGE_DIR", "/PSEUDO.xml")));
  // Ids are positions in the file, so it holds an entry for every number from 0 to the last id,
  // with empty fillers where the table has no row. A last id of 5 means six entries, even if only
  // three rows exist.
  ASSERT_EQ(english.count(), table.lastId() + 1);
  ASSERT_EQ(pseudo.count(), english.count());
  const QString open = QString::fromUtf16(LanguageFileWriter::kPseudoOpen);
  const QString close = QString::fromUtf16(LanguageFileWriter::kPseudoClose);
  for (int id = 0; id < english.count(); ++id) {
    EXPECT_EQ(english.LoadStringFromID(id), table.text(id)) << "id " << id;
    // A row's text is wrapped in the opening and closing marks, while a filler stays empty and
    // unmarked, so a gap in the numbering does not look like a text.
    if (table.rows().contains(id)) {
      EXPECT_EQ(pseudo.LoadStringFromID(id), open + table.text(id) + close) << "id " << id;
    }
    else
      EXPECT_EQ(pseudo.LoadStringFromID(id), QString()) << "filler " << id;
  }
}

TEST(StringTableReader, RefusesFaultyRows) {
  struct Case {
    const char* what;
    QString table;
    const char* error;  // a part of the first error
  };
  const Case cases[] = {
      {"two cells", QStringLiteral("5\tText"), "three tab-separated cells"},
      {"no number", QStringLiteral("x\tText\there"), "not a number"},
      {"negative", QStringLiteral("-1\tText\there"), "not a number"},
      {"empty text", QStringLiteral("5\t \there"), "empty text"},
      {"no place", QStringLiteral("5\tText\t"), "does not say where"},
      {"twice", QStringLiteral("5\tA\there\n5\tB\there"), "already has a row at line 1"},
      {"unknown escape", QStringLiteral("5\tA\\q\there"), "unknown escape"},
  };
  for (const Case& c : cases) {
    StringTable table;
    EXPECT_FALSE(table.parse(c.table)) << c.what;
    // first() needs a non-empty list, so the test stops here when a refused row left no error.
    ASSERT_FALSE(table.errors().isEmpty()) << c.what;
    EXPECT_TRUE(table.errors().first().contains(QLatin1String(c.error))) << c.what << ": "
                                                                         << table.errors().first().toStdString();
  }
  StringTable good;
  // The comment and the blank line are skipped, and the line break at the end adds no faulty row.
  // The escapes become a line break, a tab and one backslash, while %1 stays as it is.
  EXPECT_TRUE(good.parse(QStringLiteral("# comment\n\n3\tTwo\\nlines\\t\\\\ %1\there\n")));
  EXPECT_EQ(good.text(3), QStringLiteral("Two\nlines\t\\ %1"));
  // The last id is the highest number used, not the count of rows, which is one here.
  EXPECT_EQ(good.lastId(), 3);
}

}  // namespace
