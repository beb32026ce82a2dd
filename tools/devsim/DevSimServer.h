// One simulated device on a loopback address: it accepts the client's main
// connection (login, heartbeat, status requests, pushed reports), its
// session sockets (live streams) and its UDP streams, takes fault commands,
// logs every message it receives and stops by itself when its lifetime runs
// out.
//
// Tests start it in-process:
//   devsim::DevSimServer sim(config, options);
//   std::string error;
//   ASSERT_TRUE(sim.Start(error)) << error;
//   ... connect to sim.Endpoint() ...
//   sim.Command("refuse 71 65");
// or run the program tools/devsim/devsim as a child (README.md).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devsim/DevSimAddress.h"
#include "devsim/DevSimConfig.h"
#include "devsim/DevSimJobs.h"
#include "devsim/DevSimLiveStream.h"
#include "devsim/DevSimLog.h"
#include "devsim/DevSimRecords.h"
#include "devsim/DevSimTalk.h"

namespace devsim {

struct DevSimOptions {
  LoopbackEndpoint listen{"127.0.0.1", 0};
  bool control = false;            // also serve the control interface over TCP
  LoopbackEndpoint controlAt{"127.0.0.1", 0};
  uint32_t lifetimeMs = 600000;    // the instance stops by itself after this
  std::string logPath;             // optional: received messages as text lines
  uint16_t lanPort = 0;            // non-zero: the LAN responder on this UDP port
  std::string lanNetns;            // the responder's network namespace (DevSimLan.h)
  // Non-empty: the device's TCP listener and UDP streams are made inside
  // this network namespace (a name under /run/netns, not the simulator's
  // own), where `listen` may be any address the namespace holds. Only for
  // tests that made a closed pair of namespaces; the LAN responder joins it
  // too when lanNetns is empty.
  std::string listenNetns;
};

class DevSimCore;
class DevSimServices;

class DevSimServer {
 public:
  DevSimServer(DevSimConfig config, DevSimOptions options);
  ~DevSimServer();  // stops
  DevSimServer(const DevSimServer&) = delete;
  DevSimServer& operator=(const DevSimServer&) = delete;

  // Prepares the media (encoding each channel's loops), binds and starts
  // serving. False with a reason when anything fails; nothing keeps running.
  bool Start(std::string& error);
  // Ends every connection and thread; returns when all have ended. Safe to
  // call more than once and from any thread except the simulator's own.
  void Stop();
  // True once the instance has stopped (by Stop, "quit" or its lifetime).
  bool WaitStopped(uint32_t timeoutMs);
  bool Stopped() const;

  // The address and bound port (after Start).
  LoopbackEndpoint Endpoint() const;
  LoopbackEndpoint ControlEndpoint() const;

  // Runs one control command (README.md lists them); returns the reply,
  // "ok ..." or "error ...", possibly several lines.
  std::string Command(const std::string& line);

  DevSimLog& Log();
  const DevSimConfig& Config() const;
  size_t MainConnections() const;
  size_t Streams() const;
  // Every live stream (TCP and UDP; the most recent 1024 ended ones and all
  // open ones), by id, with a digest of each frame it sent.
  std::vector<SentStream> SentStreams() const;
  // What the talks received and sent (DevSimTalk.h).
  TalkRecord Talks() const;
  // Parameters, commands, alarm channels and the LAN responder
  // (DevSimServices.h).
  DevSimServices& Services();
  // The recordings it keeps, and the frames a download of a span sends
  // (DevSimRecords.h).
  std::vector<Recording> Recordings() const;
  std::vector<std::vector<uint8_t>> RecordedFrames(uint32_t channel, uint8_t streamType, uint64_t fromUs,
                                                   uint64_t toUs, uint32_t typeFilter = 0) const;
  // What the firmware upgrades received and how the device judged them, and
  // the device clock that time sync sets (DevSimJobs.h).
  std::vector<UpgradeRecord> Upgrades() const;
  int64_t DeviceClockS() const;

 private:
  std::unique_ptr<DevSimCore> m_core;
};

// A simulator of `configText` listening on `host` (ephemeral port) that stops
// by itself after lifetimeMs, started; null with the reason in `error`.
std::unique_ptr<DevSimServer> StartDevSimFromText(const std::string& configText, const std::string& host,
                                                  uint32_t lifetimeMs, std::string& error);

}  // namespace devsim
