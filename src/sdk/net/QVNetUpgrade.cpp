// The C entry points of the firmware upgrade session.
#include <new>

#include "sdk/net/QVNet.h"
#include "sdk/net/upgrade/DevRemoteUpgrade.h"

using namespace qvnet;

namespace {

// Both start functions end here, so the path and mode checks hold for either parameter layout.
QVNetUpgradeHandle StartUpgrade(QVNetConnHandle conn, const QVNetRemoteUpgradeParam& param) {
  // Modes outside 3 to 7 have no way of offering the file.
  if (conn == nullptr || param.path == nullptr || !DevRemoteUpgrade::KnownMode(param.mode)) return nullptr;
  // With nothrow, a failed allocation of the object becomes a null handle instead of an exception
  // leaving a C entry point.
  DevRemoteUpgrade* upgrade = new (std::nothrow) DevRemoteUpgrade(*DevConnectionFromHandle(conn), param);
  if (upgrade == nullptr) return nullptr;
  if (!upgrade->Start()) {
    // No handle has been given out yet, so the object must be freed here.
    delete upgrade;
    return nullptr;
  }
  return HandleOfDevRemoteUpgrade(upgrade);
}

}  // namespace

extern "C" {

QVNetUpgradeHandle QVNetStartRemoteUpgradeEx(QVNetConnHandle conn, const QVNetRemoteUpgradeParam* param) {
  if (param == nullptr) return nullptr;
  return StartUpgrade(conn, *param);
}

QVNetUpgradeHandle QVNetStartRemoteUpgrade(QVNetConnHandle conn, const QVNetRemoteUpgradeParamLegacy* param) {
  if (param == nullptr) return nullptr;
  // Value-initialised, so fields that the legacy struct does not supply still have defined values.
  QVNetRemoteUpgradeParam full{};
  full.path = param->path;
  full.statusCallback = param->statusCallback;
  full.user = param->user;
  full.mode = param->mode;
  full.channelMask0 = param->channelMask0;
  return StartUpgrade(conn, full);
}

void QVNetStopRemoteUpgrade(QVNetUpgradeHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return;
  DevRemoteUpgrade* upgrade = DevRemoteUpgradeFromHandle(*handle);
  // The order matters: the session is stopped while it still exists, then freed.
  upgrade->Stop();
  delete upgrade;
  *handle = nullptr;
}

}  // extern "C"
