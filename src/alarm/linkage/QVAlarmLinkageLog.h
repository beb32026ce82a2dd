// The log category of the alarm linkage and the alarm sound.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAlarmLinkage)
