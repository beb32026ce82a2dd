// Log categories of the core model (Qt's logging; the application routes
// them). Nothing here ever carries a password, key, hash or answer.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDatabase)
Q_DECLARE_LOGGING_CATEGORY(lcCipher)
Q_DECLARE_LOGGING_CATEGORY(lcWorker)
Q_DECLARE_LOGGING_CATEGORY(lcDevParam)
Q_DECLARE_LOGGING_CATEGORY(lcDevWorker)
Q_DECLARE_LOGGING_CATEGORY(lcTree)
Q_DECLARE_LOGGING_CATEGORY(lcRegistry)
