// Log category of the application's device objects. Never carries a
// password, the login JSON or a session secret.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDeviceItem)
