#include "core/CoreLog.h"

Q_LOGGING_CATEGORY(lcDatabase, "qv.core.database")
Q_LOGGING_CATEGORY(lcCipher, "qv.core.cipher")
Q_LOGGING_CATEGORY(lcWorker, "qv.core.worker")
Q_LOGGING_CATEGORY(lcDevParam, "qv.core.devparam")
Q_LOGGING_CATEGORY(lcDevWorker, "qv.core.devworker")
// Per-node and start-up timing lines: off unless enabled by the log rules.
Q_LOGGING_CATEGORY(lcTree, "qv.core.tree", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRegistry, "qv.core.registry", QtInfoMsg)
