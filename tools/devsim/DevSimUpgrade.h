// Firmware upgrades on a session socket. The device takes the file in the
// way the request's MsgType names (README.md, device profile):
//  - 5139 and 729: the file's head and part table, the parts it asks for,
//    the end mark and the running checksum; then flash progress and the end;
//  - 5140: the whole file for the cameras of the channel masks, the running
//    checksum, then progress records per channel;
//  - 730: the whole file as bare bytes, then one final answer.
// It checks the running checksum against the data and, whenever the whole
// file is known, the file's own checksum and parts, and keeps a record of
// every upgrade for tests (DevSimJobs.h).
#pragma once

#include <cstdint>

#include "devsim/DevSimLink.h"

namespace devsim {


// Serves the upgrade whose request is msg until the device's last word.
void RunUpgrade(Link& link, MsgBuf& msg);

}  // namespace devsim
