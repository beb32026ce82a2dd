// The device's date and time record (DateTime, 8 bytes: year, month, day,
// hour, minute, second, one reserved byte) for the layers above the
// wrapper, which see the SDKs only through the wrapper's headers: the
// record alone, not the network SDK's whole interface.
#pragma once

#include "sdk/net/QVNetDateTime.h"

static_assert(sizeof(DateTime) == 8, "DateTime is the 8-byte wire record");
