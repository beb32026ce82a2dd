// The log category of the map canvas and its widgets.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEmapCanvas)
