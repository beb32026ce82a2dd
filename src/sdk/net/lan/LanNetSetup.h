// Network setup of a device found by a search: the new settings go to the
// device over UDP from every local IPv4 address (broadcast, or point to
// point to the device's current address), and the older form too when the
// account's texts fit it. Blocks until every exchange has ended (about 6 s
// at most).
#pragma once

#include "sdk/net/QVNet.h"

namespace qvnet {

// 1 when at least one exchange got an accepting reply, else 0.
int SetNewDevInfo(const QVNetNewDevInfo& info);

}  // namespace qvnet
