/*
 * Passes the parent on to QObject; every text starts out empty.
 */
#include "alarm/log/QVLogBaseClass.h"

QVLogBaseClass::QVLogBaseClass(QObject* parent) : QObject(parent) {}
