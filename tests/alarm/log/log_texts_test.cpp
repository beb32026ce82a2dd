// The texts a log row shows and the sub-type choices of the log search: the
// alarm sub-types' type and content texts, the operation sub-types and the
// action of each sub-type and manner, the system sub-types, and the three
// choice lists in their order; stored times shown in local (Berlin) time
// across its changes.
#include <gtest/gtest.h>

#include "alarm/AlarmTestTexts.h"
#include "alarm/log/QVAlarmLogTable.h"
#include "alarm/log/QVLog.h"
#include "alarm/log/QVLogTime.h"
#include "alarm/log/QVLogTypeInfo.h"
#include "alarm/log/QVOperationLogTable.h"
#include "alarm/log/QVSystemLogTable.h"
#include "core/services/QVTextSource.h"

namespace qvtest {
namespace {

// Checks the log tables' number-to-text functions against hand-written tables of text numbers. The
// fixture installs textOf as the text lookup before each of its tests, and the expected values go
// through the same function, so a comparison fails when the code picks another number, not when a
// wording changes. The row tests also ask for codes outside the known range, and the choice test
// compares two sources of the same lists. The time test stands outside the fixture because it
// compares plain strings and needs no lookup.
class LogTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { setTextLookup(textOf); }
};

TEST_F(LogTextsTest, AlarmRows) {
  struct Case {
    int code;
    QString type, content;
  };
  // A number given twice means the row shows one text as both type and content, as code 6 does
  // with 257. Code 7 lies inside the range yet has neither text, like the codes outside 2 to 14.
  const Case cases[] = {
      {2, textOf(730), textOf(684)},  {3, textOf(731), textOf(685)},  {4, textOf(732), textOf(686)},
      {5, textOf(733), textOf(687)},  {6, textOf(257), textOf(257)},  {7, {}, {}},
      {8, textOf(186), textOf(186)},  {9, textOf(120), textOf(120)},  {10, textOf(250), textOf(250)},
      {11, textOf(734), textOf(734)}, {12, textOf(179), textOf(179)}, {13, textOf(83), textOf(83)},
      {14, QStringLiteral("CC alarm"), textOf(688)},
      {0, {}, {}}, {1, {}, {}}, {15, {}, {}}, {16, {}, {}}, {-1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(QVAlarmLogTable::getAlarmType(c.code), c.type);
    EXPECT_EQ(QVAlarmLogTable::getAlarmString(c.code), c.content);
  }
}

TEST_F(LogTextsTest, OperationRows) {
  // Indexed by sub-type, so the loop's last code must stay the last index, 13. The 0 at either end
  // marks a code without a type text.
  const int typeText[] = {0, 919, 738, 739, 740, 741, 689, 742, 216, 743, 744, 745, 654, 0};
  for (int code = 0; code <= 13; ++code) EXPECT_EQ(QVOperationLogTable::getOperationType(code), textOrNone(typeText[code]));

  const QString name = QStringLiteral("Depot");
  // The action by sub-type (rows 1 to 12) and manner (0 to 5, then 6, which
  // no entry uses); "+" marks a text followed by the device name, "G..."
  // the group's English literals.
  const char* const actions[13][7] = {
      {},
      {"690+", "691+", "692+", "", "", "", ""},
      {"GAdd group", "GDelete group", "GModify group", "", "", "", ""},
      {"699", "700", "701", "", "", "", ""},
      {"707+", "707+", "707+", "707+", "707+", "707+", "707+"},
      {"", "", "", "696", "697", "", ""},
      {"", "", "", "", "", "698", ""},
      {"702", "702", "702", "702", "702", "702", "702"},
      {"", "", "", "703", "704", "", ""},
      {"", "", "", "705", "706", "", ""},
      {"708", "708", "708", "708", "708", "708", "708"},
      {"709", "709", "709", "709", "709", "709", "709"},
      {"710", "711", "712", "", "", "", ""},
  };
  // Starts at 1 because row 0 of the table holds null pointers.
  for (int code = 1; code <= 12; ++code) {
    for (int manner = 0; manner <= 6; ++manner) {
      SCOPED_TRACE(QStringLiteral("sub-type %1 manner %2").arg(code).arg(manner).toStdString());
      const QString cell = QString::fromLatin1(actions[code][manner]);
      QString expected;
      if (cell.startsWith(QLatin1Char('G'))) {
        expected = cell.mid(1);
      } else if (!cell.isEmpty()) {
        // The part before the plus is cut out first, since toInt gives 0 for a string such as
        // "690+". That cell becomes text 690 followed by "Depot", while "699" stays text 699
        // alone.
        expected = textOf(cell.section(QLatin1Char('+'), 0, 0).toInt()) + (cell.endsWith(QLatin1Char('+')) ? name : QString());
      }
      EXPECT_EQ(QVOperationLogTable::getOperationString(code, manner, name), expected);
    }
  }
  for (int code : {0, 13, 14, -1}) EXPECT_TRUE(QVOperationLogTable::getOperationString(code, 0, name).isEmpty());
}

TEST_F(LogTextsTest, SystemRows) {
  struct Case {
    int code;
    int type, action;
  };
  // Codes 0, 5 and 9 still get type text 713, the one of code 1, but no action; the 0 marks that.
  for (const Case& c : {Case{1, 713, 973}, Case{2, 714, 716}, Case{3, 715, 715}, Case{4, 935, 935}, Case{0, 713, 0},
                        Case{5, 713, 0}, Case{9, 713, 0}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(QVSystemLogTable::getSystemLogType(c.code), textOf(c.type));
    EXPECT_EQ(QVSystemLogTable::getSystemLogString(c.code), textOrNone(c.action));
  }
}

TEST_F(LogTextsTest, SubTypeChoicesInTheirOrder) {
  using Pairs = QList<QPair<int, int>>;
  // Each pair is a sub-type and its text number. The first entry, text 729, has the number after
  // the last sub-type: 15 here, 13 and 5 below. Choice texts can differ from row texts: sub-type
  // 12 is 735 here but 179 in a row.
  const Pairs alarm = {{15, 729}, {2, 730}, {3, 731}, {4, 732}, {5, 733}, {6, 257}, {8, 186},
                       {9, 120},  {10, 250}, {11, 734}, {12, 735}, {13, 736}, {14, 737}};
  const Pairs operation = {{13, 729}, {1, 919}, {2, 738}, {3, 739}, {4, 740},  {5, 741},  {6, 689},
                           {7, 742},  {8, 216}, {9, 743}, {10, 744}, {11, 745}, {12, 654}};
  const Pairs system = {{5, 729}, {1, 713}, {2, 714}, {3, 715}, {4, 935}};
  const QVLogTypeInfo& info = QVLogTypeInfo::getInstance();
  QVLog log;
  int kind = 0;
  // The order of the three lists matters, because kind counts up from 0 alongside them.
  for (const Pairs& expected : {alarm, operation, system}) {
    SCOPED_TRACE(kind);
    QList<QVLogTypeInfo::Entry> want;
    QStringList texts;
    for (const auto& p : expected) {
      want << QVLogTypeInfo::Entry(p.first, textOf(p.second));
      texts << textOf(p.second);
    }
    // List equality covers order as well as content, so a swapped pair fails here and in the plain
    // texts below.
    EXPECT_EQ(info.list(kind), want);
    EXPECT_EQ(log.getLogSubTypeList(kind), texts);
    ++kind;
  }
  EXPECT_TRUE(log.getLogSubTypeList(3).isEmpty());
  EXPECT_TRUE(log.getLogSubTypeList(-1).isEmpty());
}

}  // namespace

// Berlin is two hours ahead of the stored time in summer and one in winter. In March 00:59:59
// gives 01:59:59 and the next second 03:00:00; in October both 00:30 and 01:30 are shown as 02:30.
TEST(LogTimeTest, StoredTimesAreShownInBerlinTimeAcrossItsChanges) {
  // Each pair twice, so that later reads of a quarter hour seen before give
  // the same text.
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"2026-07-01 10:00:00", "2026-07-01 12:00:00"},
      {"2026-01-15 23:30:05", "2026-01-16 00:30:05"},
      {"2026-03-29 00:59:59", "2026-03-29 01:59:59"},
      {"2026-03-29 01:00:00", "2026-03-29 03:00:00"},
      {"2026-10-25 00:30:00", "2026-10-25 02:30:00"},
      {"2026-10-25 00:59:59", "2026-10-25 02:59:59"},
      {"2026-10-25 01:00:00", "2026-10-25 02:00:00"},
      {"2026-10-25 01:30:00", "2026-10-25 02:30:00"},
      {"1969-12-31 23:59:59", "1970-01-01 00:59:59"},
      // Not stored times: shown as they are.
      {"2026-02-30 10:00:00", "2026-02-30 10:00:00"},
      {"2026-07-01 10:00", "2026-07-01 10:00"},
      {"2026-07-01T10:00:00", "2026-07-01T10:00:00"},
      {"", ""},
  };
  // The rounds are the outer loop, so each second read comes after all the other cases have been
  // read, including those just across a change.
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases)
      EXPECT_EQ(qvLogTime::shown(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
}

}  // namespace qvtest
