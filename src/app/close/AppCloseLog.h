// The log category of the program's close: the close sequence and its steps
// write under one name ("qv.app.close").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcClose)
