// The keys through which the IP channel page's add and modify commands
// write a channel block (520 bytes), as the device configuration pages name
// them: other keys than the list's.
#pragma once

#include <vector>

#include "wrapper/param/ParamSchema.h"

namespace qvwrapper {

// The add of a found camera: "ip", "port", "protocol", "username",
// "password", "manufacturer", "mac", "softversion", "devtype", "chnmax",
// "WebPort", "Version", "switchflag", "portnum", "Enable", "MulChannel",
// "DevTypeULLlo" and "DevTypeULLhi",
// "mask_0"… and the address groups "GateWay_0"…, "Dns1_0"…, "Dns2_0"….
const std::vector<ParamField>& IpcAddFields();
// The modify of one channel: "devalias", "aliaspos", "poeflag", "ip",
// "netmask_0"…, "port", "protocol", "poePhyMode", "username", "password"
// (a secret: the mask keeps it), "mac", "ChnNo", "chnmax".
const std::vector<ParamField>& IpcModifyFields();

}  // namespace qvwrapper
