// The log category of the map selector and map dialog.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEmapSelector)
