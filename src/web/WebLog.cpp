/*
 * Defines the lcWeb category once; its messages are filtered as "qv.web".
 */
#include "web/WebLog.h"

Q_LOGGING_CATEGORY(lcWeb, "qv.web")
