// The device object behind a handle of the C interface.
#pragma once

#include "wrapper/device/CQVDevice.h"

namespace qvwrapper {

inline CQVDevice* Device(void* handle) { return CQVDevice::get_device(handle); }

}  // namespace qvwrapper
