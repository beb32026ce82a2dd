/*
 * Builds a system record whose fields keep the header's defaults.
 */
#include "alarm/log/QVSystemLog.h"

QVSystemLog::QVSystemLog(QObject* parent) : QVLogBaseClass(parent) {}
