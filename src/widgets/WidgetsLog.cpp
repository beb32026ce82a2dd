/*
 * Defines the category object behind the header's declaration, under the name that log filter
 * rules match.
 */
#include "widgets/WidgetsLog.h"

Q_LOGGING_CATEGORY(lcWidgets, "qv.widgets")
