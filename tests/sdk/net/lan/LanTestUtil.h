// Helpers of the LAN search and setup tests: simulators with a LAN
// responder, a recorder of search results, a pair of network namespaces
// joined by a veth pair, and a way to run a program and read its output.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimServer.h"
#include "sdk/net/QVNet.h"

namespace lantest {

// A one-channel simulator listening on host (TCP on a free port) whose LAN
// responder uses lanPort on the same address, or every address inside
// netns when one is named. `extra` INI text is appended to its
// configuration. Null (with a test failure noted by the caller) on error.
std::unique_ptr<devsim::DevSimServer> StartLanSim(const std::string& host, uint16_t lanPort, const std::string& extra,
                                                  std::string& error, const std::string& netns = "");
// A UDP port free on 127.0.0.1 just now.
uint16_t FreeUdpPort();

// The devices of one search and its end mark.
class SearchRecorder {
 public:
  static void OnDevice(const SearchDevRsp* dev, void* user);
  bool WaitForEnd(uint32_t timeoutMs);
  std::vector<SearchDevRsp> Devices();
  int EndMarks();

 private:
  std::mutex m_lock;
  std::condition_variable m_cond;
  std::vector<SearchDevRsp> m_devices;
  int m_ends = 0;
};

// Runs argv[0] (a path, no shell) with the arguments; its exit code, or -1
// when it could not start, did not end within timeoutMs (it is then killed
// by its process id) or ended by a signal. Standard output goes to `output`.
int RunProgram(const std::vector<std::string>& argv, uint32_t timeoutMs, std::string& output);

// The iproute2 program (the path its package installs).
constexpr const char* kIpProgram = "/sbin/ip";

// Two network namespaces joined by a veth pair: the client's (10.213.0.1/24,
// its default route through the pair) and the device's (10.213.0.2/24), both
// with their loopback up. Made with `ip` on construction, removed on
// destruction. Nothing in them can reach another network.
class NetnsPair {
 public:
  NetnsPair();
  ~NetnsPair();
  NetnsPair(const NetnsPair&) = delete;
  NetnsPair& operator=(const NetnsPair&) = delete;

  // False with the reason when namespaces cannot be made here.
  bool Ready() const { return m_ready; }
  const std::string& Error() const { return m_error; }
  const std::string& ClientNs() const { return m_client; }
  const std::string& DeviceNs() const { return m_device; }
  static constexpr const char* kClientIp = "10.213.0.1";
  static constexpr const char* kDeviceIp = "10.213.0.2";

 private:
  bool Ip(const std::vector<std::string>& args);
  std::string m_client, m_device;
  bool m_clientMade = false, m_deviceMade = false;
  bool m_ready = false;
  std::string m_error;
};

// A simulator of `configText` served inside the device's namespace of the
// pair: its TCP listener and UDP streams on NetnsPair::kDeviceIp (free
// port), its LAN responder on the devices' LAN port (9333) of every address
// there. It stops by itself after lifetimeMs. Null with the reason on error.
std::unique_ptr<devsim::DevSimServer> StartNetnsSim(const NetnsPair& pair, const std::string& configText,
                                                    uint32_t lifetimeMs, std::string& error);

}  // namespace lantest
