// The C entry points of LAN device search and network setup.
#include "sdk/net/QVNet.h"
#include "sdk/net/lan/LanMsg.h"
#include "sdk/net/lan/LanNetSetup.h"
#include "sdk/net/lan/LanSearch.h"

using namespace qvnet;

// Passes LAN search and device network setup requests to the functions that carry them out, after
// a null check. The older settings record is first converted to the full one, so both setters end
// in the same SetNewDevInfo call.
static_assert(sizeof(QVNetNewDevInfoLegacy) == kOldSettingsBytes, "the older settings record is the older body");

extern "C" {

void QVNetSearchDev(const QVNetSearchParam* param) {
  if (param == nullptr) return;
  StartBroadcastSearch(*param);
}

void QVNetSearchDevPoint2Point(const QVNetSearchRangeParam* param) {
  if (param == nullptr) return;
  StartRangeSearch(*param);
}

int QVNetSetNewDevInfoEx(const QVNetNewDevInfo* info) {
  if (info == nullptr) return 0;
  return SetNewDevInfo(*info);
}

int QVNetSetNewDevInfo(const QVNetNewDevInfoLegacy* info) {
  if (info == nullptr) return 0;
  const QVNetNewDevInfo full = NewDevInfoFromLegacy(*info);
  return SetNewDevInfo(full);
}

// Takes no settings and reports failure every time.
int QVNetSetDevInfo(void) { return 0; }

}  // extern "C"
