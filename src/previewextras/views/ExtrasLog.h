// The log category of the live-view extras (saved views, tours).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPreviewExtras)
