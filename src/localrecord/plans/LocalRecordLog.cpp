/*
 * Defines the logging category lcLocalRecord, which filter rules address as qv.localrecord.
 */
#include "localrecord/plans/LocalRecordLog.h"

Q_LOGGING_CATEGORY(lcLocalRecord, "qv.localrecord")
