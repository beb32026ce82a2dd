// One local-record strategy (a TLocalRecordStrategy row): its name, the
// stream it records (0 main, 1 sub), its kind (0 normal, 1 alarm; only
// normal strategies start recordings), a template number kept as stored,
// the minutes after which a record file is closed and the next begun, and
// its week plan. A plain value: the strategy holder keeps the strategies
// and hands out copies.
//
// Its text form, one text per day: the day's 48 cell bytes in slot order,
// each a decimal number followed by a comma ("0,0,1,...,0,"). Reading is
// strict: a day text that is not 48 numbers from 0 to 255, each but
// perhaps the last followed by a comma, is refused with an error that
// names the day and the fault, and that day reads as unmarked; an empty
// text (a day never written) reads as unmarked without error.
#pragma once

#include <QString>
#include <QStringList>

#include "localrecord/plans/QVRecordSlots.h"

class QVLocalRecordStrategy {
 public:
  static constexpr int kMainStream = 0;
  static constexpr int kSubStream = 1;
  static constexpr int kNormalRecord = 0;
  static constexpr int kAlarmRecord = 1;

  quint64 ID = 0;
  QString Name;
  int LocalRecordStreamType = kSubStream;
  int RecordType = kNormalRecord;
  int TemplateType = 0;
  int switchFileTime = 30;
  QVRecordPlan plan{};

  // The text of the plan's day (0 Sunday .. 6 Saturday); empty for a day
  // out of range.
  static QString QBitArray2String64(const QVRecordPlan& plan, int day);
  // The seven day texts in day order.
  static QStringList planTexts(const QVRecordPlan& plan);

  struct PlanRead {
    QVRecordPlan plan{};
    QStringList errors;  // one line per refused text; empty when all were read
  };
  // Reads the day texts in list order, text i giving day i; a list of other
  // than seven texts is an error too (the days it lacks stay unmarked, the
  // texts beyond the seventh are not read).
  static PlanRead quint642QbitArray(const QStringList& texts);
  // Reads one day text into 48 cells; false, with the reason, when it is
  // refused (the cells are then all 0).
  static bool readDayText(const QString& text, quint8* cells, QString* error);
};
