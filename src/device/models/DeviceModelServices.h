// The services the device models report their changes to: the operation log
// and the local recording (which stops with a deleted channel). Null when the
// program runs without them.
#pragma once

#include "core/services/Model_ServiceLocator.h"

inline QVOperationLogApi* opLog() { return Model_ServiceLocator::service<QVOperationLogApi>(); }
inline QVLocalRecordApi* localRecord() { return Model_ServiceLocator::service<QVLocalRecordApi>(); }
