#include "core/CoreLog.h"

Q_LOGGING_CATEGORY(lcDatabase, "qv.core.database")
Q_LOGGING_CATEGORY(lcCipher, "qv.core.cipher")
Q_LOGGING_CATEGORY(lcWorker, "qv.core.worker")
