// The two time editors of the search options: they show hours and minutes
// and start on the whole day (00:00:00 to 23:59:59); the span is read back
// with its seconds.
#pragma once

#include <QString>

class QTimeEdit;

namespace SearchOptionTimes {

void initEditors(QTimeEdit* begin, QTimeEdit* end);
// "hh:mm:ss" of the editor's time.
QString text(const QTimeEdit* editor);

}  // namespace SearchOptionTimes
