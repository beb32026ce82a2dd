/*
 * Defines the logging category, whose messages can be filtered by its name.
 */
#include "previewextras/views/ExtrasLog.h"

Q_LOGGING_CATEGORY(lcPreviewExtras, "qv.previewextras")
