// LAN device search: one broadcast to 255.255.255.255, or unicast queries
// over an address range in jobs of ten addresses, each job a pool task. The
// jobs of one call share the list of devices found; the job that ends last
// hands each distinct device (by MAC text) to the callback, in the order
// found, and then null as the end mark. Calls return at once.
#pragma once

#include "sdk/net/QVNet.h"

namespace qvnet {

void StartBroadcastSearch(const QVNetSearchParam& param);
void StartRangeSearch(const QVNetSearchRangeParam& param);

}  // namespace qvnet
