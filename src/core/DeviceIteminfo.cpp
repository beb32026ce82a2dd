/*
 * Passes the parent on; the fields keep their in-class defaults.
 */
#include "core/DeviceIteminfo.h"

DeviceIteminfo::DeviceIteminfo(QObject* parent) : QObject(parent) {}
