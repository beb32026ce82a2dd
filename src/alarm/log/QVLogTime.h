// How the log tables keep their times: UTC as text "yyyy-MM-dd hh:mm:ss", so
// that text order is time order also across a change of daylight saving
// time (local times repeat an hour then). Records and the log pages show
// local time in the same form.
#pragma once

#include <QDateTime>
#include <QString>

namespace qvLogTime {

// The stored text of a time; empty for an invalid time.
QString stored(const QDateTime& time);
// The local time text of a stored text; a text that is not a stored time
// is shown as it is.
QString shown(const QString& storedText);

}  // namespace qvLogTime
