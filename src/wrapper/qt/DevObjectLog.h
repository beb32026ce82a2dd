// Log category of the application's device objects and searches (Qt's
// logging; the application routes it). Nothing here carries a password.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDevObject)
