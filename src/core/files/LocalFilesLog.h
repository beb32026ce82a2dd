// The log category of the local files: their names and folders, their
// search, copies, deletions and conversions (Qt's logging; the application
// routes it). Paths of the operator's files appear; nothing secret does.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLocalFiles)
