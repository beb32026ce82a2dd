/*
 * Builds an operation record whose fields keep the header's defaults.
 */
#include "alarm/log/QVOperationLog.h"

QVOperationLog::QVOperationLog(QObject* parent) : QVLogBaseClass(parent) {}
