/*
 * Keeps full times in editors that display hours and minutes alone, so text() also returns the
 * seconds the operator does not see.
 */
#include "playback/options/SearchOptionTimes.h"

#include <QTimeEdit>

namespace SearchOptionTimes {

void initEditors(QTimeEdit* begin, QTimeEdit* end) {
  for (QTimeEdit* editor : {begin, end}) editor->setDisplayFormat(QStringLiteral("hh:mm"));
  begin->setTime(QTime(0, 0, 0));
  // Displayed as 23:59; the 59 seconds keep the day's last minute inside an untouched span.
  end->setTime(QTime(23, 59, 59));
}

QString text(const QTimeEdit* editor) { return editor->time().toString(QStringLiteral("hh:mm:ss")); }

}  // namespace SearchOptionTimes
