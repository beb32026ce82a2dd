/*
 * Defines the local files' log category, which Qt's logging rules address by name.
 */
#include "core/files/LocalFilesLog.h"

Q_LOGGING_CATEGORY(lcLocalFiles, "qv.localfiles")
