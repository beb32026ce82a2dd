// qv_lan_client: the client half of the LAN tests that run inside a network
// namespace (the test starts it there with `ip netns exec`). It searches by
// broadcast, sends new network settings by broadcast or logs in to a device
// at an address, and prints what it got on standard output:
//   qv_lan_client search DEVTYPE TIMESCALE
//     -> "dev ip=... mac=... name=... media=N web=N mode=N type=N channels=N" per device, then "end"
//   qv_lan_client setup|setup-legacy MATCH USER PASSWORD CURRENT NEW NETMASK GATEWAY MAC TIMESCALE
//     -> "result=N" (setup-legacy goes through the older 116-byte record)
//   qv_lan_client login HOST PORT USER PASSWORD TIMESCALE
//     -> "login=ok" once logged in, or "login=failed codes=N,N,..." when the
//        connection gave up (each status code it reported)
#include <arpa/inet.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/base/QvTimeScale.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetStatus.h"

namespace {

std::mutex gLock;
std::condition_variable gCond;
bool gEnded = false;

void OnDevice(const SearchDevRsp* dev, void*) {
  std::lock_guard<std::mutex> lock(gLock);
  if (dev == nullptr) {
    std::printf("end\n");
    gEnded = true;
    gCond.notify_all();
    return;
  }
  std::printf("dev ip=%s mac=%s name=%s media=%u web=%u mode=%u type=%llu channels=%u\n", dev->ip, dev->mac, dev->name,
              dev->mediaPort, dev->webPort, dev->netMode, static_cast<unsigned long long>(dev->devType),
              dev->channelNum);
}

// The status codes of the one connection of a login run.
std::vector<uintptr_t> gCodes;

void OnStatus(uintptr_t code, void*) {
  std::lock_guard<std::mutex> lock(gLock);
  gCodes.push_back(code);
  gCond.notify_all();
}

// Success, a refusal, or the connection failed or closed.
bool EndsLogin(uintptr_t c) {
  return c == QVNetMsgConnectFail || c == QVNetMsgConnectClosed ||
         (c >= QVNetMsgLoginSuccess && c <= QVNetMsgLoginForceCloseBrowser);
}

bool LoginEnded() {
  for (uintptr_t c : gCodes)
    if (EndsLogin(c)) return true;
  return false;
}

int Login(char** argv) {
  QvSetTimeScaleDivisor(static_cast<uint32_t>(std::atoi(argv[6])));
  QVNetConnectionParam p{};
  p.address = argv[2];
  p.port = static_cast<uint16_t>(std::atoi(argv[3]));
  p.userName = argv[4];
  p.password = argv[5];
  p.statusCallback = &OnStatus;
  QVNetConnHandle conn = QVNetConnectionStartEx(&p);
  if (conn == nullptr) {
    std::printf("login=failed codes=\n");
    return 0;
  }
  bool ok = false;
  std::string codes;
  {
    std::unique_lock<std::mutex> lock(gLock);
    gCond.wait(lock, [] { return LoginEnded(); });
    // The codes up to the one that ended the login.
    for (uintptr_t c : gCodes) {
      codes += (codes.empty() ? "" : ",") + std::to_string(c);
      if (EndsLogin(c)) {
        ok = c == QVNetMsgLoginSuccess;
        break;
      }
    }
  }
  QVNetConnectionStop(&conn);
  if (ok)
    std::printf("login=ok\n");
  else
    std::printf("login=failed codes=%s\n", codes.c_str());
  std::fflush(stdout);
  return 0;
}

bool Octets(const char* text, uint8_t (&out)[4]) {
  in_addr a{};
  if (inet_pton(AF_INET, text, &a) != 1) return false;
  std::memcpy(out, &a.s_addr, 4);  // network order: one byte per octet in address order
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: qv_lan_client search DEVTYPE TIMESCALE\n"
               "       qv_lan_client setup|setup-legacy MATCH USER PASSWORD CURRENT NEW NETMASK GATEWAY MAC\n"
               "                     TIMESCALE\n"
               "       qv_lan_client login HOST PORT USER PASSWORD TIMESCALE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode == "login" && argc == 7) return Login(argv);
  if (mode == "search" && argc == 4) {
    QvSetTimeScaleDivisor(static_cast<uint32_t>(std::atoi(argv[3])));
    QVNetSearchParam param{};
    param.callback = &OnDevice;
    param.devType = static_cast<uint8_t>(std::atoi(argv[2]));
    QVNetSearchDev(&param);
    std::unique_lock<std::mutex> lock(gLock);
    gCond.wait(lock, [] { return gEnded; });
    std::fflush(stdout);
    return 0;
  }
  if ((mode == "setup" || mode == "setup-legacy") && argc == 11) {
    QvSetTimeScaleDivisor(static_cast<uint32_t>(std::atoi(argv[10])));
    QVNetNewDevInfo info{};
    std::memcpy(info.matchText, argv[2], strnlen(argv[2], sizeof info.matchText));
    std::strncpy(info.userName, argv[3], sizeof info.userName - 1);
    std::strncpy(info.password, argv[4], sizeof info.password - 1);
    if (!Octets(argv[5], info.currentIp) || !Octets(argv[6], info.newIp) || !Octets(argv[7], info.netmask) ||
        !Octets(argv[8], info.gateway))
      return Usage();
    std::strncpy(info.mac, argv[9], sizeof info.mac - 1);
    info.mediaPort = 34567;
    info.webPort = 80;
    info.netMode = 2;
    info.flag225 = 1;
    int result = 0;
    if (mode == "setup") {
      result = QVNetSetNewDevInfoEx(&info);
    } else {
      QVNetNewDevInfoLegacy legacy{};
      std::memcpy(legacy.matchText, info.matchText, sizeof legacy.matchText);
      std::memcpy(legacy.userName, info.userName, sizeof legacy.userName);
      std::memcpy(legacy.password, info.password, sizeof legacy.password);
      std::memcpy(legacy.currentIp, info.currentIp, 24);  // the six addresses
      std::memcpy(legacy.mac, info.mac, sizeof legacy.mac);
      legacy.mediaPort = static_cast<uint16_t>(info.mediaPort);
      legacy.webPort = static_cast<uint16_t>(info.webPort);
      legacy.netMode = info.netMode;
      legacy.flag225 = info.flag225;
      result = QVNetSetNewDevInfo(&legacy);
    }
    std::printf("result=%d\n", result);
    std::fflush(stdout);
    return 0;
  }
  return Usage();
}
