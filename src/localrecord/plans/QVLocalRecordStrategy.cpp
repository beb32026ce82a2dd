/*
 * Converts a week plan between its 336 cell bytes and seven comma-separated day texts. Writing
 * goes day by day through QBitArray2String64. Reading goes through readDayText, which accepts or
 * refuses a day as a whole, so quint642QbitArray can collect one error per bad day and still
 * return the other days.
 */
#include "localrecord/plans/QVLocalRecordStrategy.h"

#include <cstring>

namespace {

const char* const kDayNames[kPlanDays] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                          "Saturday"};

// A part of a day text: one to three ASCII digits, value 0 to 255.
bool readCell(const QStringRef& part, quint8& cell) {
  // Three digits at most keep the value below 1000, so the sum cannot overflow before the range
  // check. Leading zeros pass ("007" gives 7); signs and spaces do not.
  if (part.isEmpty() || part.size() > 3) return false;
  int value = 0;
  for (const QChar c : part) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    value = value * 10 + (c.unicode() - '0');
  }
  if (value > 255) return false;
  cell = quint8(value);
  return true;
}

// Shortens a faulty part to 12 characters, so that a damaged text cannot flood the error line.
QString shown(const QStringRef& part) {
  constexpr int kShownLength = 12;
  return part.size() > kShownLength ? part.left(kShownLength).toString() + QStringLiteral("...") : part.toString();
}

}  // namespace

QString QVLocalRecordStrategy::QBitArray2String64(const QVRecordPlan& plan, int day) {
  QString text;
  if (day < 0 || day >= kPlanDays) return text;
  // Two characters per slot, a digit and a comma, make 96 for a day whose cells are all below 10;
  // larger cells just let the text grow.
  text.reserve(kSlotsPerDay * 2);
  for (int slot = 0; slot < kSlotsPerDay; ++slot) {
    text += QString::number(plan[size_t(day * kSlotsPerDay + slot)]);
    text += QLatin1Char(',');
  }
  return text;
}

QStringList QVLocalRecordStrategy::planTexts(const QVRecordPlan& plan) {
  QStringList texts;
  for (int day = 0; day < kPlanDays; ++day) texts << QBitArray2String64(plan, day);
  return texts;
}

bool QVLocalRecordStrategy::readDayText(const QString& text, quint8* cells, QString* error) {
  // Cleared first, so that each refusal below leaves the day unmarked.
  std::memset(cells, 0, kSlotsPerDay);
  if (text.isEmpty()) return true;
  QVector<QStringRef> parts = text.splitRef(QLatin1Char(','));
  // Each number ends with a comma; the last one may lack it.
  if (parts.size() > 1 && parts.last().isEmpty()) parts.removeLast();
  if (parts.size() != kSlotsPerDay) {
    if (error) *error = QStringLiteral("%1 half-hours instead of %2").arg(parts.size()).arg(kSlotsPerDay);
    return false;
  }
  // Numbers go into a local buffer and are copied out only once all 48 are read; a fault at the
  // 40th leaves no half-filled day in cells.
  quint8 read[kSlotsPerDay];
  for (int i = 0; i < kSlotsPerDay; ++i) {
    if (!readCell(parts.at(i), read[i])) {
      if (error) {
        *error = QStringLiteral("half-hour %1 is \"%2\", not a number from 0 to 255").arg(i + 1).arg(shown(parts.at(i)));
      }
      return false;
    }
  }
  std::memcpy(cells, read, kSlotsPerDay);
  return true;
}

QVLocalRecordStrategy::PlanRead QVLocalRecordStrategy::quint642QbitArray(const QStringList& texts) {
  PlanRead result;
  if (texts.size() != kPlanDays)
    result.errors << QStringLiteral("%1 day texts instead of %2").arg(texts.size()).arg(kPlanDays);
  for (int day = 0; day < kPlanDays && day < texts.size(); ++day) {
    QString why;
    // Each day writes to its own stretch of the plan: Tuesday, day 2, starts at byte 96.
    if (!readDayText(texts.at(day), result.plan.data() + day * kSlotsPerDay, &why))
      result.errors << QStringLiteral("%1: %2").arg(QLatin1String(kDayNames[day]), why);
  }
  return result;
}
