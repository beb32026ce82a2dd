// The frame of the C interface: start-up, release, log set-up and the small
// fixed-answer functions.
#include <cerrno>
#include <cstring>

#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetLog.h"
#include "sdk/net/QVNetLogIni.h"
#include "sdk/net/QVNetSettings.h"

using namespace qvnet;

namespace {
// errno values the SDK itself sets carry some of these bits; system errno
// values never do.
constexpr uint32_t kQVNetErrorBits = 0xE1010000u;
}  // namespace

extern "C" {

int QVNetInit(void) {
  QVNetClearStoredSettings();
  QVNetLoadLogSettings(kQVNetLogIniPath);
  return 1;
}

void QVNetRelease(void) {
  // The broker first, so that what it logs while stopping still reaches the file.
  QVNetRunP2PBrokerReleaseHook();
  QVNetCloseLogFile();
}

void QVNetInitLog(const QVNetLogParam* param) {
  if (param == nullptr) return;
  // The path field need not be terminated within its 256 bytes.
  char path[sizeof param->logPath + 1] = {};
  std::memcpy(path, param->logPath, strnlen(param->logPath, sizeof param->logPath));
  uint8_t switches[kQVNetLogSwitchCount];
  std::memcpy(switches, param->switches, sizeof switches);
  if (!QVNetConfigureLog(switches, path)) return;  // a log file is already open
  QVNetStoreLogDirectory(param->logDirectory);
}

uint32_t QVNetGetLastError(void) {
  const uint32_t error = static_cast<uint32_t>(errno);
  return (error & kQVNetErrorBits) != 0 ? error : 0;
}

void QVNetSetEncription(int flag) { QVNetSetScrambleRequested(flag != 0); }

void QVNetInitZQ2PPath(const char* path) { QVNetStoreZQ2PPath(path); }

void QVNetInitP2PServerInfo(const void* info) { QVNetStoreP2PServerInfo(info); }

int QVNetCheckP2POnlineStatus(void) { return -1; }

void QVNetP2PEnterBackgroundDestroy(void) {}

void QVNetHttpReqDev(void) {}

void QVNetHttpReqDevStop(void) {}

void* QVNetHttpReqDevStart(void) { return nullptr; }

}  // extern "C"
