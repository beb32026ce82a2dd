/*
 * Defines the log category that the map dialog's warnings go to.
 */
#include "emap/selector/EmapSelectorLog.h"

Q_LOGGING_CATEGORY(lcEmapSelector, "qv.emap.selector")
