/*
 * Defines the device log category, so its name is set here alone.
 */
#include "wrapper/qt/DevObjectLog.h"

Q_LOGGING_CATEGORY(lcDevObject, "qv.wrapper.device")
