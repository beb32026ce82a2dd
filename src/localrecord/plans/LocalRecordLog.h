// The log category of local recording (strategies, plans, the schedule
// page and the start-up repair of the record-file index).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLocalRecord)
