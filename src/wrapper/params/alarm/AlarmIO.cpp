/*
 * Picks message 531 for device type 4 and the schema's message otherwise; without a device the
 * type is 0.
 */
#include "wrapper/params/alarm/AlarmIO.h"

#include "wrapper/device/CQVDevice.h"

namespace qvwrapper {

AlarmIO::AlarmIO() : SchemaPage(*FindParamSchema(kKey)) {}

uint32_t AlarmIO::DeviceType() const { return device() != nullptr ? device()->device_type() : 0; }

uint32_t AlarmIO::Message() const { return DeviceType() == kCameraType ? kCameraMessage : schema().message; }

}  // namespace qvwrapper
