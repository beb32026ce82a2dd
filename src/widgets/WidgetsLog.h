// The log category of the common widgets (Qt's logging; the application
// routes it). Paths of the operator's files may appear; nothing secret does.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWidgets)
