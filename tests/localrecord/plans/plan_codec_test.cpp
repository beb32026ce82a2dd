// The text form of a week plan: every plan comes back byte for byte from
// its seven day texts (random plans, every byte value), each text is 48
// numbers each followed by a comma, and text that is not such a day is
// refused with an error naming the day and the fault, never read in part.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <random>

#include "localrecord/plans/QVLocalRecordStrategy.h"

namespace {

// Converts week plans of 336 cells to seven day texts and back, then reads single texts as days,
// then whole lists of texts with a bad entry or a wrong count. A cell's index is day x 48 +
// half-hour, with Sunday as day 0. Expected and faulty texts are put together with numbers, which
// writes a comma after each entry, so numbers(2) is "0,0,"; joining such pieces moves a fault to a
// chosen half-hour.
QString numbers(int count, const QString& each = QStringLiteral("0")) {
  QString text;
  for (int i = 0; i < count; ++i) text += each + QLatin1Char(',');
  return text;
}

// Values run from 0 to byteLimit inclusive. In a sparse plan a first draw decides whether a cell
// gets a value at all: only multiples of 5 go on to the second draw, which is 52 of the 256 values
// for limit 255 and only 0 (one in four) for limit 3. The distribution works on int because the
// standard does not allow it a byte type.
QVRecordPlan randomPlan(std::mt19937& random, int byteLimit) {
  std::uniform_int_distribution<int> byte(0, byteLimit);
  // A third of the plans are sparse, as operators mark them.
  std::bernoulli_distribution sparse(1.0 / 3);
  const bool fewMarks = sparse(random);
  QVRecordPlan plan{};
  for (quint8& cell : plan) cell = quint8(fewMarks && byte(random) % 5 != 0 ? 0 : byte(random));
  return plan;
}

TEST(PlanCodec, EveryPlanComesBackFromItsDayTexts) {
  const unsigned seed = std::random_device{}();
  // The seed differs on each run, so it is printed with a failure; putting it in place of
  // random_device repeats the same plans.
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  // Checks the shape only: 48 groups of one to three digits, each closed by a comma. It would also
  // match 999, so the values are proved by the way back below.
  const QRegularExpression dayForm(QStringLiteral("^([0-9]{1,3},){48}$"));
  for (int round = 0; round < 500; ++round) {
    // Cells as the grid writes them (bits 0 and 1), and any byte at all.
    const QVRecordPlan plan = randomPlan(random, round % 2 == 0 ? 3 : 255);
    const QStringList texts = QVLocalRecordStrategy::planTexts(plan);
    ASSERT_EQ(texts.size(), 7);
    for (int day = 0; day < 7; ++day) {
      ASSERT_TRUE(dayForm.match(texts.at(day)).hasMatch()) << texts.at(day).toStdString();
      ASSERT_EQ(texts.at(day), QVLocalRecordStrategy::QBitArray2String64(plan, day));
    }
    const QVLocalRecordStrategy::PlanRead read = QVLocalRecordStrategy::quint642QbitArray(texts);
    ASSERT_TRUE(read.errors.isEmpty()) << read.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(read.plan, plan) << "round " << round;
  }
}

TEST(PlanCodec, DayTextsInTheirWrittenForm) {
  QVRecordPlan plan{};
  for (int slot = 16; slot <= 18; ++slot) plan[size_t(slot)] = 1;  // Sunday 08:00-09:29
  plan[335] = 2;                                                   // Saturday 23:30, alarm
  // 16 + 3 + 29 = 48 entries: slots 0-15 empty, 16-18 marked, 19-47 empty.
  EXPECT_EQ(QVLocalRecordStrategy::QBitArray2String64(plan, 0), numbers(16) + numbers(3, QStringLiteral("1")) + numbers(29));
  EXPECT_EQ(QVLocalRecordStrategy::QBitArray2String64(plan, 6), numbers(47) + QStringLiteral("2,"));
  EXPECT_EQ(QVLocalRecordStrategy::QBitArray2String64(QVRecordPlan{}, 3), numbers(48)) << "an empty day";
  // Days run from 0 to 6; one outside gives an empty text.
  EXPECT_TRUE(QVLocalRecordStrategy::QBitArray2String64(plan, 7).isEmpty());
  EXPECT_TRUE(QVLocalRecordStrategy::QBitArray2String64(plan, -1).isEmpty());
}

TEST(PlanCodec, TextThatIsNoDayIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    QString text;
    const char* reason;  // empty: read
  };
  // 48 entries with no comma after the last, which reading accepts.
  const QString full = numbers(47) + QStringLiteral("3");
  // Each reason is the start of the error text, and half-hours in it count from 1: after
  // numbers(10) a lone comma leaves part 11 empty. Only one closing comma is forgiven, so a second
  // one makes a 49th part. The count is judged before the content, which is why semicolons give a
  // single part. The long number is refused although its value would be 1, and the reason quotes
  // only its first twelve characters.
  const Case cases[] = {
      {"48 numbers with commas", numbers(48, QStringLiteral("1")), ""},
      {"the last comma missing", full, ""},
      {"a day never written", QString(), ""},
      {"three numbers", QStringLiteral("1,2,3"), "3 half-hours instead of 48"},
      {"three numbers and a comma", QStringLiteral("1,2,3,"), "3 half-hours instead of 48"},
      {"forty-nine numbers", numbers(49), "49 half-hours instead of 48"},
      {"sixty numbers", numbers(60), "60 half-hours instead of 48"},
      {"two commas at the end", numbers(48) + QStringLiteral(","), "49 half-hours instead of 48"},
      {"an empty part", numbers(10) + QStringLiteral(",") + numbers(37), "half-hour 11 is \"\""},
      {"a letter", numbers(20) + QStringLiteral("a,") + numbers(27), "half-hour 21 is \"a\""},
      {"256", numbers(5) + QStringLiteral("256,") + numbers(42), "half-hour 6 is \"256\""},
      {"a sign", QStringLiteral("-1,") + numbers(47), "half-hour 1 is \"-1\""},
      {"a blank", QStringLiteral(" 1,") + numbers(47), "half-hour 1 is \" 1\""},
      {"a long number", numbers(47) + QStringLiteral("00000000000000000000001,"),
       "half-hour 48 is \"000000000000...\""},
      {"semicolons", QString(numbers(48)).replace(QLatin1Char(','), QLatin1Char(';')), "1 half-hours instead of 48"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quint8 cells[48];
    // The 9s make sure that zeros found after a refusal were written by readDayText and not left
    // from before.
    std::fill(std::begin(cells), std::end(cells), quint8(9));
    QString error;
    const bool read = QVLocalRecordStrategy::readDayText(c.text, cells, &error);
    EXPECT_EQ(read, *c.reason == 0) << error.toStdString();
    if (read) continue;
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.reason))) << error.toStdString();
    EXPECT_TRUE(std::all_of(std::begin(cells), std::end(cells), [](quint8 cell) { return cell == 0; }))
        << "a refused day is read as unmarked, never in part";
  }
  quint8 cells[48];
  // The error pointer may be null.
  ASSERT_TRUE(QVLocalRecordStrategy::readDayText(full, cells, nullptr));
  EXPECT_EQ(cells[47], 3);
  EXPECT_EQ(cells[0], 0);
}

TEST(PlanCodec, ARefusedDayLeavesTheOtherDaysAsStored) {
  QVRecordPlan plan{};
  for (quint8& cell : plan) cell = 1;
  QStringList texts = QVLocalRecordStrategy::planTexts(plan);
  texts[3] = QStringLiteral("1,1,x,");
  const QVLocalRecordStrategy::PlanRead read = QVLocalRecordStrategy::quint642QbitArray(texts);
  ASSERT_EQ(read.errors.size(), 1);
  EXPECT_TRUE(read.errors.first().startsWith(QStringLiteral("Wednesday: 3 half-hours"))) << read.errors.first().toStdString();
  // Slots 144 to 191 are Wednesday (144 / 48 = 3).
  for (int slot = 0; slot < 336; ++slot) EXPECT_EQ(read.plan[size_t(slot)], slot / 48 == 3 ? 0 : 1) << slot;

  // Fewer or more than seven texts: the ones there are read, the count is
  // an error.
  const QVLocalRecordStrategy::PlanRead six = QVLocalRecordStrategy::quint642QbitArray(texts.mid(0, 3));
  // Despite its name, six holds the result for three texts, Sunday to Tuesday; the days without a
  // text stay unmarked, as slot 288 (Saturday) shows.
  EXPECT_EQ(six.errors.first(), QStringLiteral("3 day texts instead of 7"));
  EXPECT_EQ(six.plan[0], 1);
  EXPECT_EQ(six.plan[6 * 48], 0);
  QStringList eight = QVLocalRecordStrategy::planTexts(plan);
  eight << numbers(48, QStringLiteral("2"));
  const QVLocalRecordStrategy::PlanRead more = QVLocalRecordStrategy::quint642QbitArray(eight);
  // The eighth text is full of 2s, so any use of it would change the plan.
  EXPECT_EQ(more.errors, QStringList{QStringLiteral("8 day texts instead of 7")});
  EXPECT_EQ(more.plan, plan);
}

}  // namespace
