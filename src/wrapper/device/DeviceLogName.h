// A device's name in the wrapper's log lines: the first 16 characters of the
// upper-case hexadecimal MD5 digest of its login address text, so that lines
// name the device without showing its address.
#pragma once

#include <string>

namespace qvwrapper {

std::string MakeDeviceLogName(const std::string& address);

}  // namespace qvwrapper
