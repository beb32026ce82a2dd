/*
 * Defines the logging category to which the users subsystem writes.
 */
#include "user/accounts/UserLog.h"

Q_LOGGING_CATEGORY(lcUser, "qv.user")
